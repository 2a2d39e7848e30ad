; The installer of the desktop tool for Windows: a per-machine install into
; Program Files, a Start menu folder with the tool, its history folder and
; its user guide, and an uninstaller that Windows lists among the installed
; programs, which leaves each user's history (their own data) where it is.
; /S installs or uninstalls silently.
;
; scripts/package-windows passes VERSION, FOLDER (the folder to install),
; OUTFILE, ICON and FILES (the uninstaller's list of what to remove).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "KV38T 2.xx Config"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KV38T2xxConfig"
!define MENU "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\KV38T2xxConfig"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1046 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do ${PRODUCT}"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "CompanyName" "The KV38T2xxConfig authors"
VIAddVersionKey /LANG=1046 "LegalCopyright" "Copyright (c) 2026 the KV38T2xxConfig authors"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\KV38T2xxConfig.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function .onInit
    ; Program Files and HKLM as a 64-bit program sees them.
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    File /r "${FOLDER}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateDirectory "${MENU}"
    CreateShortcut "${MENU}\${PRODUCT}.lnk" "$INSTDIR\KV38T2xxConfig.exe"
    CreateShortcut "${MENU}\Histórico de configurações.lnk" "$INSTDIR\KV38T2xxHistorico.exe"
    CreateShortcut "${MENU}\Comissionamento.lnk" "$INSTDIR\KV38T2xxComissionamento.exe"
    CreateShortcut "${MENU}\Guia do usuário.lnk" "$INSTDIR\guia.html"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\KV38T2xxConfig.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The KV38T2xxConfig authors"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "${MENU}\${PRODUCT}.lnk"
    Delete "${MENU}\Histórico de configurações.lnk"
    Delete "${MENU}\Comissionamento.lnk"
    Delete "${MENU}\Guia do usuário.lnk"
    RMDir "${MENU}"
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
