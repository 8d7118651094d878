// Where the interface's pictures come from: the image sets of Xint.dat in their load order with the palette each
// is drawn with, the further sets of the other archives, and the "RGBA" page pictures of DozurezUza.dat. The
// interface loader reads exactly these, and the sample data writes exactly these.
#pragma once

#include <string_view>

inline constexpr std::string_view kInterfaceArchive = "Xint.dat";
inline constexpr std::string_view kGameArchive = "Tavri.dat";
inline constexpr std::string_view kMiscArchive = "misc.dat";
inline constexpr std::string_view kPageArchive = "DozurezUza.dat";  // beside the data folder, not in it

// A set read from "<epf>.EPF" and "<pal>.PAL" of one archive, stored under `set`.
struct InterfaceSetSource {
    std::string_view set;
    std::string_view epf;
    std::string_view pal;
    std::string_view archive;
};

// clang-format off
inline constexpr InterfaceSetSource kInterfaceImageSets[] = {
    {"ITEMINV", "ITEMINV", "NPAL6", kInterfaceArchive},   {"SPELLINV", "SPELLINV", "NPAL6", kInterfaceArchive},
    {"SELFLOOK", "SELFLOOK", "NPAL6", kInterfaceArchive}, {"SELFLOK2", "SELFLOK2", "NPAL6", kInterfaceArchive},
    {"SELFLOK3", "SELFLOK3", "NPAL6", kInterfaceArchive}, {"PFLOOK", "PFLOOK", "NPAL6", kInterfaceArchive},
    {"SPELLBUT", "SPELLBUT", "NPAL6", kInterfaceArchive}, {"LOOKBTN", "LOOKBTN", "NPAL6", kInterfaceArchive},
    {"ICON", "ICON", "NPAL6", kInterfaceArchive},         {"USERSTAT", "USERSTAT", "NPAL7", kInterfaceArchive},
    {"TOTEM", "TOTEM", "NPAL7", kInterfaceArchive},       {"NATION", "NATION", "NPAL7", kInterfaceArchive},
    {"BAR", "BAR", "KETUL", kInterfaceArchive},           {"ICONS", "ICONS", "NPAL7", kInterfaceArchive},
    {"TIME", "TIME", "KETUL", kInterfaceArchive},         {"NUMBER", "NUMBER", "NPAL7", kInterfaceArchive},
    {"MAIL", "MAIL", "NPAL1", kInterfaceArchive},         {"PARCEL", "PARCEL", "NPAL1", kInterfaceArchive},
    {"CHATBACK", "CHATBACK", "NPAL7", kInterfaceArchive}, {"DLGBBS01", "DLGBBS01", "NPAL8", kInterfaceArchive},
    {"DLGBBS02", "DLGBBS02", "NPAL8", kInterfaceArchive}, {"DLGBBS03", "DLGBBS03", "NPAL8", kInterfaceArchive},
    {"DLGBBS04", "DLGBBS04", "NPAL8", kInterfaceArchive}, {"DLGBBS05", "DLGBBS05", "NPAL8", kInterfaceArchive},
    {"DLGBBS06", "DLGBBS06", "NPAL8", kInterfaceArchive}, {"DLGBBS07", "DLGBBS07", "NPAL8", kInterfaceArchive},
    {"DLGBBS08", "DLGBBS08", "NPAL8", kInterfaceArchive}, {"BUTT001", "BUTT001", "NPAL8", kInterfaceArchive},
    {"DLGFRAME", "DLGFRAME", "NPAL8", kInterfaceArchive}, {"CURSOR01", "CURSOR01", "CURSOR01", kInterfaceArchive},
    {"USERLIST", "USERLIST", "NPAL8", kInterfaceArchive}, {"SCRL001", "SCRL001", "SCRL001", kInterfaceArchive},
    {"DLGMSG1", "DLGMSG1", "NPAL8", kInterfaceArchive},   {"DLGMSG3", "DLGMSG3", "NPAL8", kInterfaceArchive},
    {"DLGMSG5", "DLGMSG5", "NPAL8", kInterfaceArchive},   {"DLGMSG51", "DLGMSG51", "NPAL8", kInterfaceArchive},
    {"DLGMERC1", "DLGMERC1", "NPAL8", kInterfaceArchive}, {"DLGMERC3", "DLGMERC3", "NPAL8", kInterfaceArchive},
    {"RADIOBUT", "RADIOBUT", "NPAL8", kInterfaceArchive}, {"MIXITEM", "MIXITEM", "NPAL8", kInterfaceArchive},
    {"DLGEXC1", "DLGEXC1", "NPAL8", kInterfaceArchive},   {"DLGEXC2", "DLGEXC2", "NPAL8", kInterfaceArchive},
    {"DLGEXC3", "DLGEXC3", "NPAL8", kInterfaceArchive},   {"WM", "WM", "WM", kInterfaceArchive},
    {"WM2", "WM2", "WM2", kInterfaceArchive},             {"WM3", "WM3", "WM3", kInterfaceArchive},
    {"TITLE", "TITLE", "NPAL2", kInterfaceArchive},       {"TITLESEL", "TITLESEL", "NPAL2", kInterfaceArchive},
    {"LOAD", "LOAD", "KETUL", kInterfaceArchive},         {"DLGLOGIN", "DLGLOGIN", "NPAL8", kInterfaceArchive},
    {"DLGPASS", "DLGPASS", "NPAL8", kInterfaceArchive},   {"DLGNEW02", "DLGNEW02", "NPAL3", kInterfaceArchive},
    {"GENDER", "GENDER", "NPAL3", kInterfaceArchive},     {"NNATION", "NNATION", "NPAL3", kInterfaceArchive},
    {"NTOTEM", "NTOTEM", "NPAL3", kInterfaceArchive},     {"DLGSTAFF", "DLGSTAFF", "NPAL8", kInterfaceArchive},
    {"STORY", "STORY", "NPAL4", kInterfaceArchive},       {"LEGEND", "LEGEND", "NPAL4", kInterfaceArchive},
    {"FRIEND", "FRIEND", "NPAL8", kInterfaceArchive},     {"DlgScntl", "DlgScntl", "NPAL8", kInterfaceArchive},
    {"DLGOPT", "DLGOPT", "NPAL8", kInterfaceArchive},     {"DLGMACRO", "DLGMACRO", "NPAL8", kInterfaceArchive},
    {"PROFILE", "PROFILE", "NPAL8", kInterfaceArchive},
};
// clang-format on

// Loaded after the pages, each in its own step with its own error prefix.
inline constexpr InterfaceSetSource kWorldMapIconSet{"WMICON", "wmicon", "Super6", kGameArchive};
inline constexpr InterfaceSetSource kUserStarSet{"USERSTAR", "STAR", "KETUL", kInterfaceArchive};
inline constexpr InterfaceSetSource kUserIconSet{"USERICON", "ICON", "KETUL", kInterfaceArchive};
inline constexpr InterfaceSetSource kTransferSet{"TRANSSVR", "TRANSSVR", "TRANSSVR", kMiscArchive};
// SYMBOLS.EPF lies in misc.dat but is drawn with KETUL.PAL of Xint.dat.
inline constexpr InterfaceSetSource kSymbolSet{"SYMBOLS", "SYMBOLS", "KETUL", kMiscArchive};

inline constexpr std::string_view kCursorSetName = "CURSOR01";
inline constexpr std::string_view kInterfacePaletteName = "KETUL.PAL";  // also the interface colour table

// A page picture of DozurezUza.dat and the name the login screens ask for.
struct InterfacePageSource {
    std::string_view file;
    std::string_view page;
};

inline constexpr std::string_view kVersionPatchPage = "LOGIN_VERSION_PATCH";  // the one page of any size

inline constexpr InterfacePageSource kInterfacePages[] = {
    {"LOGTITLE.RGBA", "LOGIN_TITLE"}, {"LOGCLEAR.RGBA", kVersionPatchPage}, {"LOGNEW.RGBA", "LOGIN_NEW"},
    {"LOGTEAM1.RGBA", "LOGIN_TEAM1"}, {"LOGTEAM2.RGBA", "LOGIN_TEAM2"},     {"LOGTEAM3.RGBA", "LOGIN_TEAM3"},
};

// The credit pages the client carries itself; they replace the archive's pages of the same names.
inline constexpr std::string_view kTeamPagePrefix = "LOGIN_TEAM";
inline constexpr int kTeamPageCount = 3;
