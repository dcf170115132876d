; Velmor's Windows installer: for all users (Program Files) or for one user, a Start menu entry,
; an optional desktop shortcut, an optional "Открыть в Velmor" for C and C++ sources, an optional
; double-click association for them, and an uninstaller that removes only what it installed.
; makensis -DVERSION=x.y.z -DSTAGE=<folder with the program's files> -DOUTFILE=<setup.exe> velmor.nsi
; Silent: setup.exe /S [/AllUsers | /CurrentUser] [/NoDesktop] [/NoOpenWith] [/Associate]
;                   [/D=C:\folder\without quotes]   (/D last)

; 64-bit only, as the program itself (and Wine without its 32-bit part runs it too).
Target amd64-unicode
ManifestDPIAware true
; Administrators are asked to elevate (for Program Files); others install for themselves.
RequestExecutionLevel highest
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is given on the command line"
!endif
!ifndef STAGE
  !error "STAGE is given on the command line"
!endif
!ifndef OUTFILE
  !define OUTFILE "Velmor-${VERSION}-setup.exe"
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include Sections.nsh

!define APP "Velmor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmor"
!define VERB_NAME "Velmor"
!define PROGID "Velmor.Source"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${APP} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${APP}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${APP}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${APP}"

Var AllUsers        ; 1: for every user of the machine, 0: for the current user
Var IsAdmin
Var RadioAll
Var RadioMe

!define MUI_ABORTWARNING
!define MUI_ICON "${STAGE}\..\velmor.ico"
!define MUI_UNICON "${STAGE}\..\velmor.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Velmor.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить Velmor"

!insertmacro MUI_PAGE_WELCOME
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

; The folder a mode installs into by default.
Function DefaultFolder
  ${If} $AllUsers == 1
    StrCpy $0 "$PROGRAMFILES64\${APP}"
  ${Else}
    StrCpy $0 "$LOCALAPPDATA\Programs\${APP}"
  ${EndIf}
FunctionEnd

Function SetMode
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Function .onInit
  UserInfo::GetAccountType
  Pop $0
  StrCpy $IsAdmin 0
  ${If} $0 == "Admin"
    StrCpy $IsAdmin 1
  ${EndIf}
  StrCpy $AllUsers $IsAdmin
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/CurrentUser" $2
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/AllUsers" $2
  ${IfNot} ${Errors}
    ${If} $IsAdmin == 0
      MessageBox MB_ICONSTOP "Для установки для всех пользователей нужны права администратора." /SD IDOK
      Abort
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  Call SetMode
  Call ApplyCommandLineChoices
  ; /D= on the command line has set the folder already.
  ${If} $INSTDIR == ""
    Call DefaultFolder
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function ModePage
  !insertmacro MUI_HEADER_TEXT "Для кого установить Velmor" "Выберите, кто сможет запускать программу."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "Для всех пользователей компьютера (в Program Files)"
  Pop $RadioAll
  ${NSD_CreateLabel} 12u 24u 95% 20u "Нужны права администратора. Ученики не смогут изменить программу; их настройки хранятся у каждого свои."
  Pop $0
  ${NSD_CreateRadioButton} 0 52u 100% 12u "Только для меня"
  Pop $RadioMe
  ${NSD_CreateLabel} 12u 66u 95% 20u "В папку программ текущего пользователя; права администратора не нужны."
  Pop $0
  ${If} $IsAdmin == 0
    EnableWindow $RadioAll 0
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $RadioAll
  ${Else}
    ${NSD_Check} $RadioMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  Call DefaultFolder
  StrCpy $1 $0
  ${NSD_GetState} $RadioAll $2
  ${If} $2 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call SetMode
  ; A folder still at the old mode's default follows the new mode.
  ${If} $INSTDIR == $1
    Call DefaultFolder
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

; SameFiles: pops two file names, pushes 1 when both exist and hold the same bytes, else 0.
!macro SameFilesFunction PREFIX
Function ${PREFIX}SameFiles
  Exch $R1
  Exch
  Exch $R0
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  StrCpy $R6 0
  ClearErrors
  FileOpen $R2 $R0 r
  ${IfNot} ${Errors}
    FileOpen $R3 $R1 r
    ${IfNot} ${Errors}
      FileSeek $R2 0 END $R4
      FileSeek $R3 0 END $R5
      ${If} $R4 == $R5
        FileSeek $R2 0 SET
        FileSeek $R3 0 SET
        StrCpy $R6 1
        ${DoWhile} $R4 > 0
          FileReadByte $R2 $R5
          FileReadByte $R3 $R0
          ${If} $R5 != $R0
            StrCpy $R6 0
            ${Break}
          ${EndIf}
          IntOp $R4 $R4 - 1
        ${Loop}
      ${EndIf}
      FileClose $R3
    ${EndIf}
    FileClose $R2
  ${EndIf}
  StrCpy $R0 $R6
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  ; The stack holds the caller's $R1 and $R0: both come back, the answer stays on it.
  Exch $R0
  Exch
  Pop $R1
FunctionEnd
!macroend
!insertmacro SameFilesFunction ""
!insertmacro SameFilesFunction "un."

; The keyword list and the hints are a teacher's to change. The copy an install put there is
; kept in "${SHIPPED}"; an install replaces the file only while it is still that copy (or
; missing), and the uninstaller removes it only then. A teacher's own version always stays.
!define SHIPPED "Исходные копии"
!macro TeacherFile NAME
  SetOutPath "$PLUGINSDIR\shipped"
  File "${STAGE}\${NAME}"
  Push "${NAME}"
  Call PlaceTeacherFile
!macroend

Function PlaceTeacherFile
  Exch $R0
  Push $R1
  ${If} ${FileExists} "$INSTDIR\$R0"
    Push "$INSTDIR\$R0"
    Push "$INSTDIR\${SHIPPED}\$R0"
    Call SameFiles
    Pop $R1
  ${Else}
    StrCpy $R1 1
  ${EndIf}
  ${If} $R1 == 1
    CopyFiles /SILENT "$PLUGINSDIR\shipped\$R0" "$INSTDIR"
  ${Else}
    DetailPrint "Оставлен изменённый файл $R0; новая версия: ${SHIPPED}\$R0"
  ${EndIf}
  CreateDirectory "$INSTDIR\${SHIPPED}"
  CopyFiles /SILENT "$PLUGINSDIR\shipped\$R0" "$INSTDIR\${SHIPPED}"
  Pop $R1
  Pop $R0
FunctionEnd

Function un.RemoveTeacherFile
  Exch $R0
  Push $R1
  Push "$INSTDIR\$R0"
  Push "$INSTDIR\${SHIPPED}\$R0"
  Call un.SameFiles
  Pop $R1
  ${If} $R1 == 1
    Delete "$INSTDIR\$R0"
  ${EndIf}
  Delete "$INSTDIR\${SHIPPED}\$R0"
  Pop $R1
  Pop $R0
FunctionEnd

Section "Velmor" SecProgram
  SectionIn RO
  InitPluginsDir
  SetOutPath "$INSTDIR"
  File "${STAGE}\Velmor.exe"
  File "${STAGE}\velmor-console.exe"
  File "${STAGE}\ПРОЧТИ.txt"
  !insertmacro TeacherFile "key_ccpp.ini"
  !insertmacro TeacherFile "compiler_hints.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Velmor.lnk" "$INSTDIR\Velmor.exe"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Velmor"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Velmor"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Velmor.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Ярлык на рабочем столе" SecDesktop
  CreateShortcut "$DESKTOP\Velmor.lnk" "$INSTDIR\Velmor.exe"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "DesktopShortcut" 1
SectionEnd

!macro OpenWith EXT
  WriteRegStr SHCTX "Software\Classes\SystemFileAssociations\${EXT}\shell\${VERB_NAME}" "" "Открыть в Velmor"
  WriteRegStr SHCTX "Software\Classes\SystemFileAssociations\${EXT}\shell\${VERB_NAME}" "Icon" "$INSTDIR\Velmor.exe"
  WriteRegStr SHCTX "Software\Classes\SystemFileAssociations\${EXT}\shell\${VERB_NAME}\command" "" '"$INSTDIR\Velmor.exe" "%1"'
!macroend

Section "Пункт «Открыть в Velmor»" SecOpenWith
  !insertmacro OpenWith ".c"
  !insertmacro OpenWith ".cpp"
  !insertmacro OpenWith ".h"
SectionEnd

; Double-click: the sources' own type names Velmor's; the type they had is kept to be given back.
!macro Associate EXT
  WriteRegStr SHCTX "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}" ""
  ReadRegStr $0 SHCTX "Software\Classes\${EXT}" ""
  ${If} $0 != "${PROGID}"
    WriteRegStr SHCTX "Software\Classes\${EXT}" "${PROGID}.Before" $0
  ${EndIf}
  WriteRegStr SHCTX "Software\Classes\${EXT}" "" "${PROGID}"
!macroend

Section /o "Открывать двойным щелчком" SecAssociate
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Программа на C или C++"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\Velmor.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\Velmor.exe" "%1"'
  !insertmacro Associate ".c"
  !insertmacro Associate ".cpp"
  !insertmacro Associate ".h"
  ; Explorer learns of the change at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; A silent install for a lab leaves out what the command line says:
;   /NoDesktop (no desktop shortcut), /NoOpenWith (no «Открыть в Velmor»),
;   /Associate (double-click opens sources in Velmor), /NoAssociate.
Function ApplyCommandLineChoices
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/NoDesktop" $2
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecDesktop}
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/NoOpenWith" $2
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecOpenWith}
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/Associate" $2
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecAssociate}
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/NoAssociate" $2
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecAssociate}
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Редактор, окно консоли для программ, список слов и подсказки к сообщениям компилятора."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "Значок Velmor на рабочем столе."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecOpenWith} "Пункт «Открыть в Velmor» в меню файлов с исходными текстами на C и C++ (.c, .cpp, .h)."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecAssociate} "Двойной щелчок по файлу .c, .cpp или .h открывает его в Velmor."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
  ; The uninstall key of this folder tells for whom it was installed.
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

!macro un.Associate EXT
  DeleteRegValue SHCTX "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXT}\OpenWithProgids"
  ReadRegStr $0 SHCTX "Software\Classes\${EXT}" ""
  ${If} $0 == "${PROGID}"
    ReadRegStr $1 SHCTX "Software\Classes\${EXT}" "${PROGID}.Before"
    ${If} $1 == ""
      DeleteRegValue SHCTX "Software\Classes\${EXT}" ""
    ${Else}
      WriteRegStr SHCTX "Software\Classes\${EXT}" "" $1
    ${EndIf}
  ${EndIf}
  DeleteRegValue SHCTX "Software\Classes\${EXT}" "${PROGID}.Before"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXT}"
!macroend

!macro un.OpenWith EXT
  DeleteRegKey SHCTX "Software\Classes\SystemFileAssociations\${EXT}\shell\${VERB_NAME}"
!macroend

; Only what the installer put there goes: gcc.ini, first.cpp, a teacher's changed keyword list
; or hints, an administrator's files and the pupils' own settings and sources stay, and so does
; the folder while it still holds any.
Section "Uninstall"
  Delete "$INSTDIR\Velmor.exe"
  Delete "$INSTDIR\velmor-console.exe"
  Push "key_ccpp.ini"
  Call un.RemoveTeacherFile
  Push "compiler_hints.txt"
  Call un.RemoveTeacherFile
  RMDir "$INSTDIR\${SHIPPED}"
  Delete "$INSTDIR\ПРОЧТИ.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Velmor.lnk"
  Delete "$DESKTOP\Velmor.lnk"
  !insertmacro un.OpenWith ".c"
  !insertmacro un.OpenWith ".cpp"
  !insertmacro un.OpenWith ".h"
  !insertmacro un.Associate ".c"
  !insertmacro un.Associate ".cpp"
  !insertmacro un.Associate ".h"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
