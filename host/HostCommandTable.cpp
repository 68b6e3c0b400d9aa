// The host's command table: the 54 commands of "KWX5Main" in their registration order, with kind,
// handler (or command number) and usage text, and the 27 notifications it offers.
#include "HostCommandTable.h"

#include "HostCommands.h"

#include "debugwin/DebugWinCommands.h"
#include "mainwnd/MainWindowCommands.h"
#include "project/ProjectCommands.h"
#include "services/ServiceCommands.h"

// Every caller gets the one shared table by const reference, so the registration walk and any
// later lookup see the same entries in the same order, and nothing can change them after
// construction. The table has no index: a caller that wants a command's handler or usage searches
// the vector by name. Each of the 54 names appears once here. Other code sends lines to these
// names, such as KWShortcut /Adjust at the start-up phase, KWProjectGroup /LoadSetting then
// /Reopen for a group file on the command line, and KWMsgBox /QUESTION when leaving, so renaming
// an entry breaks those senders.
const std::vector<KWHostCommand>& HostCommands() {
    // The function-local static is built on the first call and lives until the program ends, and
    // C++ constructs it once even if several threads call together. Each brace is name, kind,
    // handler, number and usage, in KWHostCommand's field order. Kind is 1 for most entries. It is
    // 0 only for KWMainPost, and 2 for KWMsgBox, KWFolder, SPATH, SPATHC and KWCWin. Number stays
    // 0 wherever a handler is given. ToolBarCustomize alone has a null handler, with the number
    // kKWCommandNumberBase + 1. All names and usages are string literals, so the stored pointers
    // stay valid for the program's whole life.
    static const std::vector<KWHostCommand> commands = {
        {u"KWDebugLayout", 1, &KWDebugLayoutCommand, 0, u"ToolBarCustomize"},
        {u"ToolBarCustomize", 1, nullptr, kKWCommandNumberBase + 1, u"ToolBarCustomize"},
        {u"KWProcessMessage", 1, &KWProcessMessageCommand, 0,
         u"KWProcessMessage\nKWProcessMessage /Break\nKWProcessMessage /EscCheck"},
        {u"KWTimerEvent", 1, &KWTimerEventCommand, 0,
         u"KWTimerEvent [/Repeat,] <id number>, <interval [ms]>, <callback message name>\nKWTimerEvent <id "
         u"number>, /stop\nKWTimerEvent <id number>, /enable\nKWTimerEvent <id number>, "
         u"/disable\nKWTimerEvent <id number> => <status>,<interval>,<callback message "
         u"name>[,/repeat]\nKWTimerEvent => <id number>,<status>,<interval>,<callback message "
         u"name>[,/repeat]"},
        {u"KWEscKeyDownEvent", 1, &KWEscKeyDownEventCommand, 0,
         u"KWEscKeyDownEvent <id number>, <callback message name>[,<param>]\nKWEscKeyDownEvent <id number>, "
         u"/stop\nKWEscKeyDownEvent <id number>, /enable\nKWEscKeyDownEvent <id number>, "
         u"/disable\nKWEscKeyDownEvent <id number> => <status>,<callback message name>\nKWEscKeyDownEvent => "
         u"<id number>,<status>,<callback message name>"},
        {u"KWMainMenu", 1, &KWMainMenuCommand, 0, u"KWMainMenu"},
        {u"KWMainMenuOpenProject", 1, &KWMainMenuOpenProjectCommand, 0, u"KWMainMenuOpenProject <file name>"},
        {u"KWProject", 1, &KWProjectCommand, 0,
         u"KWProject => <current project name>, <project file path name>, <project ID>, <series "
         u"name>\nKWProject /CurProj => <current project name>\nKWProject /CurProjSeries => <series "
         u"name>\nKWProject /ID => <current project ID>\nKWProject [/Win,] /Create, <project "
         u"name>,/Path=<project file path>,/Series=<Series>,/Template=<template "
         u"name>[,/Overwrite]\nKWProject [/Win,] /CreateAdd, <project name>,/Path=<project file "
         u"path>,/Series=<Series>,/Template=<template name>[,/Overwrite]\nKWProject [/Win,] /Open, <project "
         u"file path name> [,/Trust]\nKWProject [/Win,] /Add, <project file path name>\nKWProject [/Win,] /Reopen [, "
         u"<project name>]\nKWProject [/Win,] /Save [, <project name>] [,/Path=<project file "
         u"path>] [,/Overwrite]\nKWProject [/Win,] /SaveAs [,<project name>] ,/New=<new project name> [,/Path=<project "
         u"file path>] [,/Overwrite]\nKWProject [/Win,] /Remove [, <project name>] [,/DeleteFile]\nKWProject [/Win,] "
         u"/Change, <project name>\nKWProject [/Win,] /Close [,<project name>]\nKWProject [/Win,] /GetList "
         u"=> <project name>,<project file path name>\nKWProject [/Win,] /Start\nKWProject "
         u"/CreateSkeleton,<project name>,/Path=<project file path>,/Series=<Series> => <project name>, "
         u"<project id>, <project keyid>\nKWProject /CreateCheck, <project name>,/Path=<project file "
         u"path>[,/NoConflictCheck] => {true | false | overwrite | <message>}\nKWProject /GetPath, <project "
         u"name> => <path>\nKWProject /Trust => {true | false}\nKWProject /Trust, <folder>\nKWProject /Trust, /List => "
         u"<folder>...\nKWProject /Trust, /Revoke, <folder>\nKWProject /Trust, /Check [,{Build | Debug | Macro}]"},
        {u"KWProjectGroup", 1, &KWProjectGroupCommand, 0,
         u"KWProjectGroup => <project group name>, <project group file path name>\nKWProjectGroup [/Win,] "
         u"/Create, {/Default | <project group name>},/Path=<path>\nKWProjectGroup [/Win,] /Open [, <project "
         u"group file name and path>]\nKWProjectGroup [/Win,] /Reopen [, <project group file name and "
         u"path>]\nKWProjectGroup [/Win,] /Save [,/Path=<path>]\nKWProjectGroup [/Win,] /SaveAs [,<project "
         u"group name> [,/Path=<path>]]\nKWProjectGroup [/Win,] /Close\nKWProjectGroup [/Win,] "
         u"/Start\nKWProjectGroup /ProjectList => <project name>\\\nKWProjectGroup /LoadSetting,<project "
         u"group file name>\nKWProjectGroup /SaveNew => <project group name>, <project group file path "
         u"name>\nKWProjectGroup /GetInfo, <name> => <information>\nKWProjectGroup /SetInfo, <name>, "
         u"<information>\nKWProjectGroup /SaveAll\nKWProjectGroup /GetBuildAllProjectList => <project "
         u"name>,<project name>,...\nKWProjectGroup /SetBuildAllProjectList [,/Refresh], <project "
         u"name>,<project name>,..."},
        {u"KWMsgBox", 2, &KWMsgBoxCommand, 0, u"KWMsgBox"},
        {u"KWFolder", 2, &KWFolderCommand, 0,
         u"KWFolder [{Project | ProjectGroup | User | Appdata | MyAppdata | Install | Bin | CCBin | "
         u"CCInclude | CCLib}]"},
        {u"KWDB", 1, &KWDBCommand, 0,
         u"KWDB /SAVE, [{/ProjDir | /Conf},] <key name>,<file name>\nKWDB /LOAD, <key name>,<file "
         u"name>\nKWDB /KEY, <key name> => <value name>=<value>\n<value name>=<value>...\nKWDB /KEYS, [{/ID "
         u"| /ID16},] <key name> => <key name>\n<value name>=<value>\n<value name>=<value>...\nKWDB /VALUE, "
         u"<key name>,<value name> => <value>\nKWDB /VALUE, <key name>,<value name>,<new value>\nKWDB "
         u"/ADDKEY, <key name>\nKWDB /DELETEKEY, <key name>\nKWDB /ADDVALUE, <key name>,<value "
         u"name>,<value>\nKWDB /DELETEVALUE, <key name>,<value name>\nKWDB /SetProjectValue, <key "
         u"name>,<value name>,<value data>\nKWDB /GetProjectValue, <key name>,<value name> => <value "
         u"data>\nKWDB /SetDftValue, <key name>,<value name>,<value data>\nKWDB /GetDftValue, <key "
         u"name>,<value name> => <value data>\nKWDB /SetProjectGroupValue, <key name>,<value name>,<value "
         u"data>\nKWDB /GetProjectGroupValue, <key name>,<value name> => <value data>\nKWDB /SetConfValue, "
         u"<key name>,<value name>,<value data>\nKWDB /GetConfValue, <key name>,<value name> => <value "
         u"data>"},
        {u"KWWin", 1, &KWWinCommand, 0,
         u"KWWin /Show,<name>\n/Hide,<name>\n/GetMainHandle => <HWND>\n/GetInstance => "
         u"<HINSTANCE>\n/GetAppIcon => <HICON>\n/ActivatedWin,<HWND>\n/Memory\n/MemoryUsed => <bytes of "
         u"memory used>MB\n/OpenExplorer,<dir>\n/OpenExplorerSelect,<filepathname>"},
        {u"KWGui", 1, &KWGuiCommand, 0,
         u"KWGui /OpenDialog,<xml name>,<dialog "
         u"name>\n/ShowView,<name>\n/HideView,<name>\n/CheckPhase,<valid phase>,<valid "
         u"phase>,...\n/CancelLastDockWin"},
        {u"KWWinPerspective", 1, &KWWinPerspectiveCommand, 0,
         u"KWWinPerspective => the layouts, one per line\nKWWinPerspective /Reset, <phase name>\nKWWinPerspective "
         u"/Restore, <phase name>\nKWWinPerspective /Save, <layout name>\nKWWinPerspective /Load, <layout name>\n"
         u"KWWinPerspective /Export, <layout file name>\nKWWinPerspective /Import, <layout file name>\nKWWinPerspective "
         u"/Delete, <layout name>\nKWWinPerspective /AllDelete\nKWWinPerspective /ChangePhase, <new phase name>\n"
         u"KWWinPerspective /GetPerspective\nKWWinPerspective /GetPhase\nKWWinPerspective /CheckPhase, <phase name>\n"
         u"KWWinPerspective /DelayedToolBarShow"},
        {u"KWDebug", 1, &KWDoNothingCommand, 0, u"KWDebug"},
        {u"KWShortcut", 1, &KWShortcutCommand, 0,
         u"KWShortcut /Add,<win name>,<win cap>,<menu name>,<menu cap>[,<default shortcut>]\nKWShortcut /AddList,<records, one per line>\n"
         u"KWShortcut /AddListMain,<records>\nKWShortcut /AddCmd,<window handle>,<command id>,<win name>,<win cap>,<menu name>,<menu "
         u"cap>[,<default shortcut>]\nKWShortcut /AddCmdList,<records>\nKWShortcut /AddCmdListMain,<records>\nKWShortcut "
         u"/ChangeWin,{<win name> | all},<menu name>,<shortcut>\nKWShortcut /Change,<menu name>,<shortcut>\nKWShortcut /Get,<win "
         u"name>,<menu name> => <shortcut>\nKWShortcut /GetDefault,<win name>,<menu name> => <type>:<shortcut>;...\nKWShortcut "
         u"/GetAllName => <win name>:<menu name>,...\nKWShortcut /GetAllName2\nKWShortcut /Type[,<type>]\nKWShortcut /TypeList => "
         u"<type>:<caption>,...\nKWShortcut {/Backup | /Recover | /Adjust | /Init | /ReloadDBData | /ShowDialog}\nKWShortcut "
         u"{/Export | /Import},<file name>"},
        {u"KWFont", 1, &KWFontCommand, 0,
         u"KWFont /Add,<win name>,<win cap>,<target name>,<target cap>,<font name>,<size>,<style>,<color>,<bgcolor>,<fixedPitch>,"
         u"<styleOption>\nKWFont /AddList,<records, one per line>\nKWFont /ChangeWin,{<win name> | all},<target name>,<font "
         u"name>,<size>,<style>,<color>,<bgcolor>,<fixedPitch>,<styleOption>\nKWFont /Change,<target name>,<font name>,...\nKWFont "
         u"/Get,<win name>,<target name> => <font name>, <size>, <style>, <color>, <bgcolor>, <fixedPitch>, <styleOption>\nKWFont "
         u"/GetAllName\nKWFont /GetAllName2\nKWFont /Lang[,<lang>]\nKWFont {/Backup | /Recover | /Adjust | /Init | /ReloadDBData "
         u"| /ShowDialog}\nKWFont {/Export | /Import},<file name>"},
        {u"KWStr", 1, &KWStrCommand, 0,
         u"KWStr <name or eng> => <str>\nKWStr /Id, <id> => <str>\nKWStr /Name, <name> => <str>\nKWStr /Eng, "
         u"<eng> => <str>\nKWStr /MultiLineByName, <name> => <str>\n<str>\n<str>\n...\nKWStr /MultiLineById, "
         u"<id> => <str>\n<str>\n<str>\n...\nKWStr /GetNameByStr, <str> => <name>\nKWStr /GetNameByid, <id> "
         u"=> <name>\nKWStr /GetNameByEng, <eng> => <name>\nKWStr /GetIdByStr, <str> => <id>\nKWStr "
         u"/GetIdByName, <name> => <id>\nKWStr /GetIdByEng, <eng> => <id>\nKWStr /GetLang => "
         u"{Jpn,Eng,Chn}\nKWStr /SetLang, {Jpn,Eng,Chn}\nKWStr /TimeStampDataToStr, <data> => yyyy/mm/dd "
         u"hh:mm"},
        {u"KWPrjSrcFile", 1, &KWPrjSrcFileCommand, 0,
         u"KWPrjSrcFile /New, [/Logical=<logical folder name>,] [/Type={c|ecp|cpp|h|asm|txt|other},] "
         u"[/Folderid=<folder id>,] [/ProjId=<project id>,] [<filename (with path)] => <fileid>, "
         u"<filename>\nKWPrjSrcFile /Add, [/Logical=<logical folder name>,] [/NoCheck,] "
         u"[/Type={c|ecp|cpp|asm|other},] [/ProjId=<project id>,] <filename> => <fileid>\n=> "
         u"<fileid>,<filekey>\nKWPrjSrcFile /AddPsidList, <filepsid>, <filepsid>,...\nKWPrjSrcFile /Delete, "
         u"{/Psid=<filepsid> | /Dsid=<filedsid> | <filename>}\nKWPrjSrcFile /DeleteAll [/ProjId=<project "
         u"id>]\nKWPrjSrcFile /Rename, [/ProjId=<project id>,] {/Psid=<filepsid> | /Dsid=<filedsid> | <old "
         u"filename>}, <new filename>\nKWPrjSrcFile /Name, [/ProjId=<project id>,] {/Psid=<filepsid> | "
         u"/Dsid=<filedsid>} [,/F] => "
         u"<filename>\n/List\n/ListBuildTgt\n/ListPsid\n/ListDsid\n/PathList\n/GetPathList\nKWPrjSrcFile "
         u"/GetFullPath, [/ProjId=<project id>,] {/Psid=<psid> | /DB=<keyid of psid> | <filename>} => <full "
         u"path>\nKWPrjSrcFile /AddLogicalFolder, [/ProjId=<project id>,] [/Other,] [<parent folderid>,] "
         u"<folder name> => <filder id>, <folder "
         u"key>\n/DeleteLogicalFolder\n/RenameLogicalFolder\n/MoveLogicalFolder\n/ChangeLogicalFolder\n/"
         u"GetLogicalFolderName\nKWPrjSrcFile /CheckBuildTarget, [/ProjId=<project id>,] {/Psid=<filepsid> | "
         u"/Dsid=<filedsid> | <filename>} => {true | false}\nKWPrjSrcFile /ChangeProjectDir, "
         u"[/ProjId=<project id>,] <old dir>, <new dir>"},
        {u"KWFileEncode", 1, &KWFileEncodeCommand, 0,
         u"KWFileEncode /Default, [/BOM,] [{/CRLF | /CR | /LF},] { auto | fix }, {<Encode Number> | <Encode "
         u"Name>}\nKWFileEncode /Default => { auto | fix }, <Encode Name> [,BOM] [,{/CRLF | /CR | "
         u"/LF}]\nKWFileEncode /GetNumber, {/Psid=<filepsid> | /Dsid=<filedsid> | <file name>} => <Encode "
         u"Number>\nKWFileEncode /Set, [/BOM,] [{/CRLF | /CR | /LF},] {/Psid=<filepsid> | <file name>}, "
         u"{<Encode Number> | <Encode Name>}\nKWFileEncode /GetCodePageList => KWCODE_PAGE_SJIS, KWCODE_PAGE_GB2312, "
         u"KWCODE_PAGE_BIG5, KWCODE_PAGE_EUC_J, KWCODE_PAGE_EUC_KR, KWCODE_PAGE_JIS, KWCODE_PAGE_UTF8, KWCODE_PAGE_ANSI, "
         u"KWCODE_PAGE_EAST_EUROPE\nKWFileEncode /GetText, <file "
         u"name> => <text>\nKWFileEncode /GetTextPt, <file name>\nKWFileEncode /Reset\nKWFileEncode "
         u"/GetHexFile, <file name>, <hex output file>"},
        {u"KWPathMacro", 1, &KWPathMacroCommand, 0,
         u"KWPathMacro /Add, <macroname>,<path>\nKWPathMacro /Change, <macroname>,<path>\nKWPathMacro "
         u"/Delete, <macroname>\nKWPathMacro /GetPath, <macroname> => <path>\nKWPathMacro /GetMacroname, "
         u"<path> => <macroname>\nKWPathMacro /Abs, <filename with macro>[, <base path>] => <absolute file "
         u"path name>\nKWPathMacro /M, <macroname>, <filename>[, <base path>] => <filename with "
         u"macro>\nKWPathMacro /Rel, <filename>[, <base path>] => <relative file path name>\nKWPathMacro "
         u"/Expand, <name with macro>[,<name with macro>,...] => <expanded name>[,...]\nKWPathMacro /Define "
         u"[,<separator>] => <macroname>=<path>"},
        {u"KWSearchPath", 1, &KWSearchPathCommand, 0,
         u"KWSearchPath => 1: <path>\nKWSearchPath /Add, <path> [\\t<path>\\t...]\nKWSearchPath "
         u"/Reset\nKWSearchPath /Delete, {<path> | <number>}\nKWSearchPath /Up, <number>\nKWSearchPath "
         u"/Down, <number>\nKWSearchPath /Change, <number>, <path>\nKWSearchPath <number> => <path>"},
        {u"SPATH", 2, &KWSpathCommand, 0, u"SPATH => 1: <path>\nSPATH <path>"},
        {u"SPATHC", 2, &KWSpathcCommand, 0, u"SPATHC *\nSPATHC <list of spath number>"},
        {u"KWSearchFile", 1, &KWSearchFileCommand, 0,
         u"KWSearchFile /GetFullPath, [/ProjId=<project id>,] <filename> => <full path "
         u"filename>\nKWSearchFile /GetFullPathWithProjID, <filename> => <projID>, <full path filename>"},
        {u"KWEditorKeyword", 1, &KWEditorKeywordCommand, 0,
         u"KWEditorKeyword /GetAll => "
         u"<type>:<word>,<word>,....;<type>:<word>,<word>,...;<type>:<word>,...\n/Get,<type> => "
         u"<word>,<word>,....\n/SetAll, <type>:<word>,...;...\n/Set,<type>:<word>,<word>,...."},
        {u"KWSetMainTitle", 1, &KWSetMainTitleCommand, 0,
         u"KWSetMainTitle /Project, <project name>\nKWSetMainTitle /Series, <series name>\nKWSetMainTitle /ProjectSeries, "
         u"<project name>, <series name>\nKWSetMainTitle <string>\nKWSetMainTitle /Rewrite"},
        {u"KWStatusBar", 1, &KWStatusBarCommand, 0,
         u"KWStatusBar {/Error | /Warning | /Information | /Status}, <text>\nKWStatusBar /SetText [,/TC=<colour>] "
         u"[,/BC=<colour>] [,<pane>], <text>\nKWStatusBar /GetText [,<pane>] => <text>\nKWStatusBar /Clear [,<pane>]\n"
         u"KWStatusBar /SetTempText [,/TC=<colour>] [,/BC=<colour>] [,/TM=<seconds>] [,<pane>], <text>\nKWStatusBar "
         u"/ClearTempText [,<pane>]\nKWStatusBar /ShowProgressBar, /Pos=<n> [,<pane>]\nKWStatusBar /ClearProgressBar "
         u"[,<pane>]\nKWStatusBar /SetColorTime, {Error | Warning | Information | Status | ProgressBar}, <text colour>, "
         u"<background colour>, <time>\nKWStatusBar /GetColorTime, {Error | Warning | Information | Status | "
         u"ProgressBar} => 0x<text colour>,0x<background colour>,<time>"},
        {u"KWExit", 1, &KWExitCommand, 0, u"KWExit\nKWExit /Silent"},
        {u"KWToolBar", 1, &KWToolBarCommand, 0, u"KWToolBar"},
        {u"KWToolBarImage", 1, &KWToolBarImageCommand, 0, u"KWToolBarImage"},
        {u"KWStartupIni", 1, &KWStartupIniCommand, 0, u"/GetAll\n/Get,<key name>\n/InitLang"},
        {u"KWMainPost", 0, &KWMainPostCommand, 0,
         u"KWMainPost {/PreCloseProject | /PauseCloseProject | /CloseProject | /PreCloseApp | /CloseApp | "
         u"/PostCloseApp} [,<project name>]"},
        {u"KWCWin", 2, &KWDoNothingCommand, 0, u"KWCWin"},
        {u"KWRunApp", 1, &KWRunAppCommand, 0, u"KWRunApp <application name>, <parameter>"},
        {u"KWPlugin", 1, &KWPluginCommand, 0,
         u"KWPlugin /add, <title>, <file path name>\nKWPlugin /delete, <num>\nKWPlugin /enable, "
         u"<num>\nKWPlugin /disable, <num>\nKWPlugin /getlist => <num>\\t[on]\\t<title>\\t<file path "
         u"name>\\n<num>\\t[on]\\t<title>\\t<file path name>\\n...\nKWPlugin /run, <file path name>, "
         u"<command>, <parameter>"},
        {u"KWExtTool", 1, &KWExtToolCommand, 0,
         u"KWExtTool /add, {on | off}, <file path name>\nKWExtTool /set, <num>, {on | off}, <title>, "
         u"<option>, <file path name>\nKWExtTool /delete, <num>\nKWExtTool /enable, <num>\nKWExtTool "
         u"/disable, <num>\nKWExtTool /run, <num>\nKWExtTool /getlist => <num>\\t{on | "
         u"off}\\t<title>\\t<option>\\t<file path name>\\n<num>\\t{on | off}\\t<title>\\t<option>\\t<file "
         u"path name>..."},
        {u"KWMainDlg", 1, &KWMainDlgCommand, 0, u"KWMainDlg /Plugin\n/ExtTool\n/VersionWin"},
        {u"KWHelp", 1, &KWHelpCommand, 0,
         u"KWHelp /WinType=<win type>\n/WinType => <win type>\n/Topic=<*.chm>[::/<*.htm>] [,/WinType=<win "
         u"type>]\n/Sync=<*.chm>::/<*.htm> [,/WinType=<win type>]\n/Lookup=<*.chm>, <keyword> "
         u"[,/WinType=<win type>]"},
        {u"KWOpenPDF", 1, &KWOpenPDFCommand, 0, u"KWOpenPDF <file name>\nKWOpenPDF @@@@INST"},
        {u"LinkHomepage", 1, &LinkHomepageCommand, 0,
         u"LinkHomepage /LinkHomepage\n/LinkDownload\n/SupportHomepage"},
        {u"KWINet", 1, &KWNotBuiltCommand, 0, u"/GetText, <url>\n/GetFile, <url>[, <save file name>]"},
        {u"KWDipFile", 1, &KWNotBuiltCommand, 0, u"KWDipFile"},
        {u"KWWebFile", 1, &KWNotBuiltCommand, 0,
         u"/CheckFile, <filename>\n/CheckAndLoadFile, <filename>\n/GetFileInfo, <filename>"},
        {u"KWWebNews", 1, &KWNotBuiltCommand, 0,
         u"/UpdateCheck\n/UpdateCheck2\n/ShowDialog\n/UseKW\n/Msg,<title>,<msg>"},
        {u"KWSupportLog", 1, &KWSupportLogCommand, 0,
         u"KWSupportLog\nKWSupportLog /Log\nKWSupportLog /Start\nKWSupportLog /Stop\nKWSupportLog "
         u"/PatchList\n"},
        {u"KWStdFileExt", 1, &KWStdFileExtCommand, 0,
         u"KWStdFileExt /Get, /Type={C | CPP | Include | Library} => <ext>,<ext>,...\nKWStdFileExt /Set, "
         u"/Type={C | CPP | Include | Library}, <ext>,<ext>,...\nKWStdFileExt => C:<ext>,<ext>,..."},
        {u"KWDbgWin", 1, &KWNotBuiltCommand, 0, u"KWDbgWin"},
        {u"KWSampleFile", 1, &KWSampleFileCommand, 0,
         u"/GetList,[<type>],[<series>],[<subtype>],[<body>]\n/"
         u"Create,[<type>],[<series>],[<subtype>],[<body>],\"<path>\"\n/Dir\n/InstallDir"},
        {u"KWGetVersion", 1, &KWGetVersionCommand, 0, u"KWGetVersion [/Win]"},
        {u"KWGuid", 1, &KWGuidCommand, 0, u"KWGuid [/Gen] => <GUID>"},
        {u"KWXRun", 1, &KWXRunCommand, 0, u"KWXRun end\nKWXRun exit[,<exit code>]\nKWXRun puts,<string>"},
        {u"KWStrDiff", 1, &KWNotBuiltCommand, 0, u"KWStrDiff"},
    };
    // Six entries share KWNotBuiltCommand, which answers -1 with an empty result: KWINet,
    // KWDipFile, KWWebFile, KWWebNews, KWDbgWin and KWStrDiff. A caller therefore finds them
    // registered but refusing every line. KWDebug and KWCWin share KWDoNothingCommand. Handlers
    // not declared in HostCommands.h come from the other included command headers. Each usage text
    // lists one form per line, separated by "\n". A line that starts with "/" continues the
    // command named above it. Doubled backslashes, as in KWPlugin's /getlist or KWSearchPath /Add,
    // put a literal backslash and letter into the text. The usage then shows the escape itself
    // rather than a tab or a line break.
    return commands;
}

// A second table, kept apart from HostCommands, so these window commands can be registered
// separately from the fixed list. A lookup in the main table alone never finds KWShowMemWin, so a
// caller that needs every host command walks both vectors. This table is built once on the first
// call and shared by const reference, with the same lifetime as the main table.
const std::vector<KWHostCommand>& HostDebugWindowCommands() {
    // The single entry has the same shape as most entries of HostCommands: kind 1, a handler and
    // number 0. Its usage says that /New answers with the new window. The handler is declared in
    // one of the included command headers, not in HostCommands.h.
    static const std::vector<KWHostCommand> commands = {
        {u"KWShowMemWin", 1, &KWShowMemWinCommand, 0, u"KWShowMemWin /New => <window>"},
    };
    // Returning the reference hands out the one static vector without a copy. Nothing erases or
    // reallocates it, so a caller may keep the reference, or pointers to its entries, until the
    // program ends.
    return commands;
}

// A notification carries only a name and a usage text, with no kind, handler or number, so nothing
// in this table runs when one is sent. The usage shows the arguments a sender puts after the name.
// The application's start-up stages send KWNotifyOpenApp, KWNotifyInitApp and KWNotifyPostInitApp
// in that order with empty arguments. The perspectives' phase-changed callback sends
// KWNotifyChangePhase with the new phase name, as the usage here gives it. Like the command
// tables, this one is built once on the first call and shared by const reference for the program's
// life.
const std::vector<KWHostNotification>& HostNotifications() {
    // The entries run in the order of the application's life. First the application opens and
    // initialises, then a project and a group open. After that come project changes, saves and
    // closes, then the application closes. Entries not tied to that sequence follow: focus, phase,
    // adjusted shortcuts and fonts, the support log and the closing of threads. Most project
    // notifications pass name, id and key id. KWNotifyChangeProject passes the new triple before
    // the old one, and KWNotifySaveAsProject puts the new name before the old.
    // KWNotifyChangeProjectSrc joins several quoted file names with "&&".
    static const std::vector<KWHostNotification> notifications = {
        {u"KWNotifyOpenApp", u"KWNotifyOpenApp"},
        {u"KWNotifyInitApp", u"KWNotifyInitApp"},
        {u"KWNotifyPostInitApp", u"KWNotifyPostInitApp"},
        {u"KWNotifyOpenProject", u"KWNotifyOpenProject <project name>, <project id>, <project key id>"},
        {u"KWNotifyInitProject", u"KWNotifyInitProject <project name>, <project id>, <project key id>"},
        {u"KWNotifyPostInitProject",
         u"KWNotifyPostInitProject <project name>, <project id>, <project key id>"},
        {u"KWNotifyOpenProjectGroup", u"KWNotifyOpenProjectGroup <project group name>"},
        {u"KWNotifyPreChangeProject", u"KWNotifyPreChangeProject"},
        {u"KWNotifyChangeProject",
         u"KWNotifyChangeProject <new project name>, <new project id>, <new project key id>, <old project "
         u"name>, <old project id>, <old project key id>"},
        {u"KWNotifySaveProject", u"KWNotifySaveProject <project name>, <project id>, <project key id>"},
        {u"KWNotifySaveAsProject", u"KWNotifySaveAsProject <new project name>, <old project name>, <project "
                                   u"id>, <projectKeyId>, <path>"},
        {u"KWNotifyCloseQueryProject",
         u"KWNotifyCloseQueryProject <project name>, <project id>, <project key id>"},
        {u"KWNotifyPreCloseProject",
         u"KWNotifyPreCloseProject <project name>, <project id>, <project key id>"},
        {u"KWNotifyPauseCloseProject",
         u"KWNotifyPauseCloseProject <project name>, <project id>, <project key id>"},
        {u"KWNotifyCloseProject", u"KWNotifyCloseProject <project name>, <project id>, <project key id>"},
        {u"KWNotifyCloseAllProject", u"KWNotifyCloseAllProject"},
        {u"KWNotifyPreCloseApp", u"KWNotifyPreCloseApp"},
        {u"KWNotifyCloseApp", u"KWNotifyCloseApp"},
        {u"KWNotifyPostCloseApp", u"KWNotifyPostCloseApp"},
        {u"KWNotifyChangeProjectSrc", u"KWNotifyChangeProjectSrc {/Add, | /Delete,}\"<file name>\" [&& \"<file "
                                      u"name>\" ...]\nKWNotifyChangeProjectSrc /DeleteAll"},
        {u"KWNotifyAppFocus", u"KWNotifyAppFocus"},
        {u"KWNotifyChangePhase", u"KWNotifyChangePhase <phase name>"},
        {u"KWNotifyMainMenuFocus", u"KWNotifyMainMenuFocus"},
        {u"KWNotifyShortcutAdjusted", u"KWNotifyShortcutAdjusted"},
        {u"KWNotifyFontAdjusted", u"KWNotifyFontAdjusted"},
        {u"KWNotifySupportLog", u"KWNotifySupportLog {/Start | /Stop}, <dir>"},
        {u"KWNotifyCloseAllThread", u"KWNotifyCloseAllThread"},
    };
    // Both strings of every entry are literals with static storage, so a caller may keep the name
    // and usage pointers for as long as the program runs.
    return notifications;
}
