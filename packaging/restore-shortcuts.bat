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
echo 正在按 config.ini 恢复快捷方式 ……
echo.
RestoreConfig.exe run
set "result=%errorlevel%"
echo.
if %result% geq 2 (
  echo 没能恢复快捷方式，原因见上。
) else if %result% equ 1 (
  echo Restore.exe 运行完了，但有的快捷方式没有恢复，或者没有放在 config.ini 写的位置，原因见上。
) else (
  echo 快捷方式都已恢复。
)
:done
popd
echo.
pause
if defined restore_cp chcp %restore_cp% >nul 2>&1
exit /b %result%
