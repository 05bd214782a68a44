; Korvelle's per-user setup: installs Korvelle.exe and the WebView2 loader into
; %LOCALAPPDATA%\Programs\Korvelle without elevation, adds a Start-menu shortcut and an uninstall entry
; under HKCU, and, where the WebView2 runtime is not registered, downloads its bootstrapper and runs it
; silently. /S installs silently; the uninstaller removes what the setup put in place and leaves the
; profile folder alone.
;
; cmake/KorvelleMakeInstaller.cmake runs makensis on this file with these symbols defined:
;   VERSION             the product version, major.minor.patch
;   PROGRAM_DIR         the folder holding Korvelle.exe and WebView2Loader.dll
;   ICON                the program's icon (.ico)
;   OUTFILE             the setup to write
;   BOOTSTRAPPER_URL    where the WebView2 runtime's bootstrapper is downloaded from
;   BOOTSTRAPPER_SIGNER the name the bootstrapper's Authenticode signer must carry; empty: no check,
;                       which the maker allows only for a bootstrapper served on the loopback address
;   SIGN_COMMAND        optional: a program that signs the file it is given in place, run on the
;                       uninstaller before it is packed and on the finished setup

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
; The setup keeps no file times, so the same files give the same setup whenever they were built; the
; installed files carry the time of the install.
SetDateSave off

!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh

!define PRODUCT "Korvelle"
!define PUBLISHER "Korvelle"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvelle"
!define UNINSTALLER "Uninstall Korvelle.exe"
; The WebView2 runtime's client id with the updater, under which it registers its version (pv).
!define WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
!ifdef SIGN_COMMAND
!finalize '"${SIGN_COMMAND}" "%1"' = 0
!uninstfinalize '"${SIGN_COMMAND}" "%1"' = 0
!endif
; An earlier install (of any version) is updated where it is.
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright © 2026 Korvelle"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Korvelle.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

; A running Korvelle.exe cannot be replaced or removed; NSIS would skip it silently. Asks the user to
; close it; in silent mode, or when the user cancels, the (un)install stops with status 2 and changes
; nothing.
!macro CLOSED_CHECK prefix
Function ${prefix}EnsureKorvelleClosed
    ${IfNot} ${FileExists} "$INSTDIR\Korvelle.exe"
        Return
    ${EndIf}
retry:
    ClearErrors
    FileOpen $0 "$INSTDIR\Korvelle.exe" a
    ${IfNot} ${Errors}
        FileClose $0
        Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Korvelle is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY retry
    Abort "Korvelle is running: close it and try again."
FunctionEnd
!macroend
!insertmacro CLOSED_CHECK ""
!insertmacro CLOSED_CHECK "un."

Section "Korvelle"
    Call EnsureKorvelleClosed
    SetOutPath "$INSTDIR"
    File "${PROGRAM_DIR}\Korvelle.exe"
    File "${PROGRAM_DIR}\WebView2Loader.dll"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Korvelle.exe" "" "$INSTDIR\Korvelle.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Korvelle.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

    Call EnsureWebViewRuntime
SectionEnd

; True (1 in $R0) when the WebView2 runtime has registered a version: a value pv that is neither empty
; nor 0.0.0.0 under its client key, machine-wide (the 32-bit view, where it registers on 64-bit
; Windows) or for this user.
Function WebViewRuntimeRegistered
    StrCpy $R0 0
    ReadRegStr $R1 HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_CLIENT}" "pv"
    ${If} $R1 != ""
    ${AndIf} $R1 != "0.0.0.0"
        StrCpy $R0 1
        Return
    ${EndIf}
    ReadRegStr $R1 HKCU "Software\${WEBVIEW2_CLIENT}" "pv"
    ${If} $R1 != ""
    ${AndIf} $R1 != "0.0.0.0"
        StrCpy $R0 1
    ${EndIf}
FunctionEnd

!if "${BOOTSTRAPPER_SIGNER}" != ""
; Sets $R0 to 1 when the file named by $R1 carries a valid Authenticode signature (WinVerifyTrust,
; generic verify, whole chain checked for revocation) whose signer's certificate names
; ${BOOTSTRAPPER_SIGNER}; to 0 otherwise. The structures are laid out for x86-64.
Function VerifyBootstrapper
    StrCpy $R0 0
    ; WINTRUST_FILE_INFO { cbStruct, pcwszFilePath, hFile, pgKnownSubject }
    System::Call '*(&i4 32, &i4 0, w R1, p 0, p 0) p .R2'
    ; WINTRUST_DATA { cbStruct, pPolicyCallbackData, pSIPClientData, dwUIChoice = WTD_UI_NONE,
    ;   fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN, dwUnionChoice = WTD_CHOICE_FILE, pFile,
    ;   dwStateAction = WTD_STATEACTION_VERIFY, hWVTStateData, pwszURLReference, dwProvFlags,
    ;   dwUIContext, pSignatureSettings }
    System::Call '*(&i4 88, &i4 0, p 0, p 0, &i4 2, &i4 1, &i4 1, &i4 0, p R2, &i4 1, &i4 0, p 0, p 0, &i4 0, &i4 0, p 0) p .R3'
    ; WINTRUST_ACTION_GENERIC_VERIFY_V2
    System::Call 'wintrust::WinVerifyTrust(p -1, g "{00AAC56B-CD44-11D0-8CC2-00C04FC295EE}", p R3) i .R4'
    DetailPrint "Signature check of the WebView2 runtime's installer: $R4"
    ${If} $R4 = 0
        System::Call '*$R3(&i4, &i4, p, p, &i4, &i4, &i4, &i4, p, &i4, &i4, p .R5)'
        System::Call 'wintrust::WTHelperProvDataFromStateData(p R5) p .R6'
        ${If} $R6 P<> 0
            System::Call 'wintrust::WTHelperGetProvSignerFromChain(p R6, i 0, i 0, i 0) p .R7'
            ${If} $R7 P<> 0
                ; CRYPT_PROVIDER_SGNR { cbStruct, sftVerifyAsOf, csCertChain, pasCertChain, ... }
                System::Call '*$R7(&i4, &i8, &i4 .R8, p .R9)'
                ${If} $R8 > 0
                ${AndIf} $R9 P<> 0
                    ; CRYPT_PROVIDER_CERT { cbStruct, pCert, ... }: the signer's own certificate.
                    System::Call '*$R9(&i4, &i4, p .R8)'
                    ; CERT_NAME_SIMPLE_DISPLAY_TYPE
                    System::Call 'crypt32::CertGetNameStringW(p R8, i 4, i 0, p 0, w .R9, i ${NSIS_MAX_STRLEN}) i'
                    DetailPrint "Signed by: $R9"
                    ${If} $R9 == "${BOOTSTRAPPER_SIGNER}"
                        StrCpy $R0 1
                    ${EndIf}
                ${EndIf}
            ${EndIf}
        ${EndIf}
    ${EndIf}
    ; WTD_STATEACTION_CLOSE releases what the verification kept.
    System::Call '*$R3(&i4, &i4, p, p, &i4, &i4, &i4, &i4, p, &i4 2)'
    System::Call 'wintrust::WinVerifyTrust(p -1, g "{00AAC56B-CD44-11D0-8CC2-00C04FC295EE}", p R3) i'
    System::Free $R3
    System::Free $R2
FunctionEnd
!endif

; Where the runtime is missing, downloads its bootstrapper from ${BOOTSTRAPPER_URL} and runs it
; silently. Nothing here stops the install: without a runtime, Korvelle says so when it starts.
Function EnsureWebViewRuntime
    Call WebViewRuntimeRegistered
    ${If} $R0 = 1
        DetailPrint "The WebView2 runtime is installed."
        Return
    ${EndIf}
    InitPluginsDir
    StrCpy $R1 "$PLUGINSDIR\MicrosoftEdgeWebview2Setup.exe"
    DetailPrint "Downloading the WebView2 runtime's installer from ${BOOTSTRAPPER_URL}"
    ; URLDownloadToFileW: the system's own http client, its proxy settings and certificate checks.
    System::Call 'urlmon::URLDownloadToFileW(p 0, w "${BOOTSTRAPPER_URL}", w R1, i 0, p 0) i .R2'
    ${If} $R2 <> 0
    ${OrIfNot} ${FileExists} $R1
        DetailPrint "The download failed ($R2); Korvelle will ask for the runtime when it starts."
        Return
    ${EndIf}
!if "${BOOTSTRAPPER_SIGNER}" != ""
    Call VerifyBootstrapper
    ${If} $R0 <> 1
        DetailPrint "The downloaded installer is not signed by ${BOOTSTRAPPER_SIGNER}; it is not run."
        Delete $R1
        Return
    ${EndIf}
!endif
    DetailPrint "Installing the WebView2 runtime"
    ExecWait '"$R1" /silent /install' $R2
    DetailPrint "The WebView2 runtime's installer ended with $R2."
    Delete $R1
FunctionEnd

Section "Uninstall"
    Call un.EnsureKorvelleClosed
    Delete "$INSTDIR\Korvelle.exe"
    Delete "$INSTDIR\WebView2Loader.dll"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The profile folder (%LOCALAPPDATA%\<identifier>) is the user's: it stays.
SectionEnd
