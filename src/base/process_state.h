// Process-wide values that several subsystems read.
#pragma once

// The code page of texts made from the shell's UTF-16 paths. Start-up sets it
// once, before any other thread starts; nothing changes it afterwards, so
// every thread reads it without a lock.
extern int TextCodePage;

// TextCodePage = 936, the code page of texts made from the shell's paths.
void InitTextCodePage();
