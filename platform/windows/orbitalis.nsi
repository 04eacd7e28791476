; The installer of the Orbitalis screen saver, built with NSIS (makensis) by the windows preset's
; `installer` target. It installs for the user who runs it, without administrator rights: the
; saver, README.md and LICENSE go into the user's own programs folder, an uninstaller beside them
; is listed under the user's installed programs, and the last page offers to make Orbitalis the
; current screen saver. Windows' screen saver settings list the current saver wherever it is.
;
; Silent use: setup.exe /S installs; /S /CURRENT also makes it the current screen saver.
;
; Defined by the build: VERSION, SAVER, README, LICENSE (paths of the files) and OUTFILE.

; A 64-bit installer for a 64-bit saver.
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbitalis"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "Orbitalis"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Orbitalis"
SetCompressor /SOLID lzma

!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Make Orbitalis the current screen saver"
!define MUI_FINISHPAGE_RUN_FUNCTION MakeCurrent
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Windows starts the current screen saver by the path in SCRNSAVE.EXE; the short form of the
; path suits every version of Windows.
Function MakeCurrent
  GetFullPathName /SHORT $0 "$INSTDIR\orbitalis.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$0"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
FunctionEnd

Section "Orbitalis"
  SetOutPath "$INSTDIR"
  File "/oname=orbitalis.scr" "${SAVER}"
  File "/oname=README.md" "${README}"
  File "/oname=LICENSE" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Orbitalis screen saver"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; A silent install has no last page to ask on: /CURRENT asks for it.
  IfSilent 0 done
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/CURRENT" $2
  IfErrors done
  Call MakeCurrent
done:
SectionEnd

; The user's settings (settings.txt in Local AppData\Orbitalis) are the user's: they stay.
Section "Uninstall"
  ; Orbitalis stops being the current screen saver only if it is that now, by either form of
  ; its path (Windows' own Install of a .scr writes the long one).
  GetFullPathName /SHORT $0 "$INSTDIR\orbitalis.scr"
  ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  StrCmp $1 $0 forget
  StrCmp $1 "$INSTDIR\orbitalis.scr" forget keep
forget:
  DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
keep:
  Delete "$INSTDIR\orbitalis.scr"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
