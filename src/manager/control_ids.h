// The control IDs of the manager's windows: stable, so that a tool reading
// the window from outside finds each control by its ID as well as its text.
// Plain defines: the resource script includes this file.
#pragma once

// The main window.
#define kIdRestore 1001       // 恢复
#define kIdBackup 1002        // 备份
#define kIdRefresh 1003       // 刷新
#define kIdEditConfig 1004    // 编辑 config.ini
#define kIdAdd 1005           // 添加
#define kIdPlaces 1006        // 位置
#define kIdDelete 1007        // 删除
#define kIdList 1010          // the shortcuts' list view
#define kIdMessage 1011       // the line telling what goes on, or what is wrong
#define kIdNotesLabel 1012
#define kIdNotes 1013         // the file's warnings and hints
#define kIdDetailsLabel 1014
#define kIdDetails 1015       // the selected section's details
#define kIdProgress 1016
#define kIdStatus 1017        // config.ini's path and encoding, and the counts

// The preview of a backup.
#define kIdPreviewText 2001
// The places of a section.
#define kIdDesktop 2101
#define kIdStartMenu 2102
#define kIdStartup 2103
#define kIdFolderLabel 2104
#define kIdFolder 2105
// Either dialog's answer: IDOK and IDCANCEL.

// The dialogs' templates (the resource script reads this file too, hence
// plain defines).
#define kDialogPreview 300
#define kDialogPlaces 301
