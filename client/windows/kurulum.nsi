; The dealers' setup program. It installs for the current user, without administrator rights, so that
; the program's own update (started as the dealer) can replace it; the user's settings (ayar.ini, in the
; roaming data folder) are never touched, so installing over an older version keeps them.
;
; makensis -DSURUM=2 -DKAYNAK=<folder of the program> -DDOSYALAR=<install list> -DSILINECEKLER=<removal list>
;          -DCIKTI=<TezvalSetup.exe> kurulum.nsi
Unicode true
Target amd64-unicode

!ifndef SURUM | KAYNAK | DOSYALAR | SILINECEKLER | CIKTI
  !error "SURUM, KAYNAK, DOSYALAR, SILINECEKLER ve CIKTI verilmeli"
!endif

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define URUN "Tezval Otomotiv B2B"
!define PROGRAM "TezvalB2B.exe"
!define KALDIRMA_ANAHTARI "Software\Microsoft\Windows\CurrentVersion\Uninstall\TezvalB2B"

Name "${URUN}"
OutFile "${CIKTI}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${URUN}"
InstallDirRegKey HKCU "${KALDIRMA_ANAHTARI}" "InstallLocation"
SetCompressor /SOLID lzma
BrandingText "${URUN} ${SURUM}"

VIProductVersion "${SURUM}.0.0.0"
VIFileVersion "${SURUM}.0.0.0"
VIAddVersionKey /LANG=1055 "ProductName" "${URUN}"
VIAddVersionKey /LANG=1055 "CompanyName" "Tezval Otomotiv"
VIAddVersionKey /LANG=1055 "FileDescription" "${URUN} Kurulumu"
VIAddVersionKey /LANG=1055 "FileVersion" "${SURUM}"
VIAddVersionKey /LANG=1055 "ProductVersion" "${SURUM}"
VIAddVersionKey /LANG=1055 "LegalCopyright" "Tezval Otomotiv"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Turkish"

Function .onInit
  SetShellVarContext current
  ; The program's update starts us with "/silent"; NSIS's own "/S" is silent too, for administrators.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/silent" $1
  ${IfNot} ${Errors}
    SetSilent silent
  ${EndIf}
FunctionEnd

Section "Program"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  ; The old program ends at once after starting its update, but the system may hold its file a moment
  ; longer: wait for it (up to 20 s; after that the copy below reports what it cannot replace).
  StrCpy $2 0
  ${DoWhile} ${FileExists} "$INSTDIR\${PROGRAM}"
    ClearErrors
    Delete "$INSTDIR\${PROGRAM}"
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    IntOp $2 $2 + 1
    ${If} $2 >= 40
      ${Break}
    ${EndIf}
    Sleep 500
  ${Loop}
  !include "${DOSYALAR}"
  WriteUninstaller "$INSTDIR\Kaldir.exe"

  CreateDirectory "$SMPROGRAMS\${URUN}"
  CreateShortcut "$SMPROGRAMS\${URUN}\${URUN}.lnk" "$INSTDIR\${PROGRAM}"
  CreateShortcut "$SMPROGRAMS\${URUN}\${URUN} Kaldır.lnk" "$INSTDIR\Kaldir.exe"
  CreateShortcut "$DESKTOP\${URUN}.lnk" "$INSTDIR\${PROGRAM}"

  ; Apps & Features, for this user.
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "DisplayName" "${URUN}"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "DisplayVersion" "${SURUM}"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "Publisher" "Tezval Otomotiv"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "DisplayIcon" "$INSTDIR\${PROGRAM}"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "UninstallString" '"$INSTDIR\Kaldir.exe"'
  WriteRegStr HKCU "${KALDIRMA_ANAHTARI}" "QuietUninstallString" '"$INSTDIR\Kaldir.exe" /S'
  WriteRegDWORD HKCU "${KALDIRMA_ANAHTARI}" "NoModify" 1
  WriteRegDWORD HKCU "${KALDIRMA_ANAHTARI}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${KALDIRMA_ANAHTARI}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Only what the setup put there: the folder may have been chosen by the user and hold other files.
  !include "${SILINECEKLER}"
  Delete "$INSTDIR\Kaldir.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${URUN}\${URUN}.lnk"
  Delete "$SMPROGRAMS\${URUN}\${URUN} Kaldır.lnk"
  RMDir "$SMPROGRAMS\${URUN}"
  Delete "$DESKTOP\${URUN}.lnk"
  DeleteRegKey HKCU "${KALDIRMA_ANAHTARI}"
SectionEnd
