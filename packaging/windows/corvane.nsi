; The installer of Corvane for Windows (NSIS 3), made by ./package:
;   makensis -DVERSION=1.2 -DSTAGE=FOLDER -DICON=FILE -DUNINSTALL_LIST=FILE -DOUTFILE=FILE corvane.nsi
; STAGE is the portable folder (`cmake --install`); UNINSTALL_LIST holds the
; uninstaller's Delete and RMDir lines for its files, help texts left out.
;
; It installs for the current user, without administrator rights, into the
; user's programs folder, adds a Start-menu entry that starts in the install
; folder (the data files sit beside the program, as designed) and the entry
; of Apps and Features that uninstalls it. The uninstaller removes the
; program's files and the Start-menu shortcuts to one shard that this
; installation's program made, and leaves the player's: Shards.zem,
; CV10.cfg, CV10.cur, the help texts, which the player may have edited, and
; Originals\. Both run silently with /S.

; A 64-bit installer: Debian's makensis makes a 32-bit one otherwise.
Target amd64-unicode
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "Win\COM.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane"

Name "Corvane"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Corvane"
InstallDirRegKey HKCU "Software\Corvane" "InstallDir"
; LZMA over all files at once makes the smallest installer; a test run may
; ask for none, which makes one in a second (see scripts/windows-packages).
!ifndef COMPRESSOR
!define COMPRESSOR "/SOLID lzma"
!endif
!if "${COMPRESSOR}" == "none"
SetCompress off
!else
SetCompressor ${COMPRESSOR}
!endif
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "Corvane"
VIAddVersionKey /LANG=0 "FileDescription" "Corvane ${VERSION} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "The Corvane developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 The Corvane developers, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunCorvane
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Italian"

Section
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File /r /x enhelp.txt /x ithelp.txt "${STAGE}/*"
    ; Help texts that are already there may be the player's own edits.
    SetOverwrite off
    File "${STAGE}/enhelp.txt" "${STAGE}/ithelp.txt"
    SetOverwrite on
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The working directory of the entry is the output path: the install folder.
    CreateShortCut "$SMPROGRAMS\Corvane.lnk" "$INSTDIR\corvane.exe" "" "$INSTDIR\corvane.exe" 0

    WriteRegStr HKCU "Software\Corvane" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Corvane"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Corvane developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\corvane.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function RunCorvane
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\corvane.exe"'
FunctionEnd

; Deletes the Start-menu shortcuts to one shard ("Corvane - NAME.lnk", which
; the program writes) that start this installation's corvane.exe: those of
; another Corvane folder stay.
Function un.DeleteShardShortcuts
    FindFirst $0 $1 "$SMPROGRAMS\Corvane - *.lnk"
    ${DoWhile} $1 != ""
        StrCpy $2 ""
        !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r3 ""
        ${If} $3 P<> 0
            ${IUnknown::QueryInterface} $3 '("${IID_IPersistFile}",.r4)'
            ${If} $4 P<> 0
                ${IPersistFile::Load} $4 '("$SMPROGRAMS\$1",${STGM_READ}).r5'
                ${If} $5 = 0
                    ${IShellLink::GetPath} $3 '(.r2,${NSIS_MAX_STRLEN},0,0)'
                ${EndIf}
                ${IUnknown::Release} $4 ""
            ${EndIf}
            ${IUnknown::Release} $3 ""
        ${EndIf}
        ; LogicLib compares texts without regard to letter case, as Windows
        ; compares paths.
        ${If} $2 == "$INSTDIR\corvane.exe"
            Delete "$SMPROGRAMS\$1"
        ${EndIf}
        FindNext $0 $1
    ${Loop}
    FindClose $0
FunctionEnd

Section "Uninstall"
    SetShellVarContext current
    Call un.DeleteShardShortcuts
    !include "${UNINSTALL_LIST}"
    Delete "$INSTDIR\uninstall.exe"
    ; Corvane's own lock files are no player's files; the stores stay.
    Delete "$INSTDIR\Corvane-window.lock"
    Delete "$INSTDIR\Originals\*.lock"
    RMDir "$INSTDIR\Originals"
    ; Without /r: the folder stays while the player's files are in it.
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Corvane.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\Corvane"
SectionEnd
