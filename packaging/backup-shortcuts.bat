@echo off
rem Double-clicked, or started from any folder: works in its own folder, and
rem ends with RestoreConfig.exe's exit code. RestoreConfig.exe prints code
rem page 936, so this window uses it too (nothing changes on a Chinese
rem Windows), and this file is saved in it; the old code page comes back
rem at the end.
setlocal
for /f "tokens=2 delims=:." %%c in ('chcp') do set "restore_cp=%%c"
chcp 936 >nul 2>&1
pushd "%~dp0"
if not exist "RestoreConfig.exe" (
  echo 找不到 RestoreConfig.exe：请先把整个压缩包解压到一个文件夹，再运行本文件。
  set "result=2"
  goto done
)
echo 正在把桌面、开始菜单和启动文件夹里的快捷方式写进 config.ini ……
echo.
RestoreConfig.exe capture --start-menu
set "result=%errorlevel%"
echo.
rem The exit code alone tells how capture went, not whether it wrote: 0 is
rem every shortcut in config.ini (added, brought up to date, or there
rem already), 1 something it printed to look at, 2 nothing written.
if %result% geq 2 (
  echo 没能写入 config.ini，原因见上。
) else if %result% equ 1 (
  echo 做完了，有需要注意的地方，见上面的说明。
) else (
  echo 做完了：要备份的快捷方式都已在 config.ini 里，见上面的合计。
)
:done
popd
echo.
pause
if defined restore_cp chcp %restore_cp% >nul 2>&1
exit /b %result%
