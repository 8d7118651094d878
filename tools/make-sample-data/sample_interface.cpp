#include "tools/make-sample-data/sample_interface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>

#include "client/data/interface/cursor_table.h"
#include "client/data/interface/interface_sets.h"
#include "client/data/interface/rgba_page.h"
#include "client/data/interface/word_macro_file.h"
#include "client/ui/state/control_options.h"
#include "tools/datakit/argb_canvas.h"
#include "tools/datakit/bitmap_font_writer.h"
#include "tools/datakit/interface_file_writer.h"
#include "tools/datakit/palette_writer.h"
#include "tools/datakit/team_pages.h"
#include "tools/make-sample-data/index_canvas.h"
#include "tools/make-sample-data/sample_pictures.h"

namespace {

// Fixed colours of the sample palettes used for lettering and frames.
constexpr std::uint8_t kBlack = 27;
constexpr std::uint8_t kPaleGold = 39;
constexpr std::uint8_t kDarkGold = 36;
constexpr std::uint8_t kDarkWood = 32;
constexpr std::uint8_t kLightWood = 35;
constexpr std::uint8_t kBlue = 25;
constexpr std::uint8_t kPaper = 16;       // under the dark texts of the client's text pages
constexpr std::uint8_t kLegendGrey = 11;  // under the legend lines, dark and light alike
constexpr std::uint8_t kTroughEdge = 5;

// The chat and notice logs colour their lines through the interface colour table (KETUL): whispers, shouts,
// ordinary lines and the server's highlighted lines. They must read on the dark chat bands.
constexpr std::uint8_t kWhisperIndex = 1;
constexpr std::uint8_t kShoutIndex = 12;
constexpr std::uint8_t kNormalTextIndex = 128;
constexpr std::uint8_t kHighlightTextIndex = 143;
// The user list marks two names by colour (the sample's product name and "Z"); they must read in its dark columns.
constexpr std::uint8_t kOwnNameIndex = 3;
constexpr std::uint8_t kMarkedNameIndex = 6;

std::uint32_t NameSeed(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return hash;
}

std::uint32_t RampOf(std::string_view name) {
    return SampleHash(NameSeed(name)) % kSampleRampCount;
}

// Labels of the button frames the dialogs' tables use (the pressed look is the next frame).
std::string_view ButtonLabel(std::uint32_t frame) {
    switch (frame & ~1u) {
        case 28:
            return "OK";
        case 30:
            return "TUTUP";
        case 32:
            return "KEMBALI";
        case 34:
            return "BUKA";
        case 36:
            return "SEBELUM";
        case 38:
            return "BERIKUT";
        case 42:
            return "HAPUS";
        case 44:
            return "BATAL";
        case 46:
            return "KIRIM";
        case 62:
            return "DAFTAR";
        case 64:
            return "BARU";
        case 66:
            return "BALAS";
        case 72:
            return "TAMBAH";
        default:
            return {};
    }
}

void DrawButtonFace(Canvas& c, int x, int y, int w, int h, std::string_view label, bool pressed) {
    c.Rect(x, y, w, h, pressed ? kGold : kPaleGold);
    const std::uint8_t light = pressed ? kDarkGold : kWhite;
    const std::uint8_t dark = pressed ? kWhite : kDarkGold;
    c.Rect(x, y, w, 1, light), c.Rect(x, y, 1, h, light);
    c.Rect(x, y + h - 1, w, 1, dark), c.Rect(x + w - 1, y, 1, h, dark);
    const int p = pressed ? 1 : 0;
    c.Text(label, x + w / 2 + p, y + (h - 12) / 2 + p, 9, kBlack, true, -1, StampFace::Bold);
}

// What a box of a frame picture holds, and so how it is filled: the dark texts the client writes (paper for its
// text pages, a pale field for its one-line fields), its light texts and rows (dark), the legend lines, whose
// colours run from dark to light (a light grey under which both read: the light ones get a shadow), or a scroll
// track, whose thumb the client draws between the arrows at its ends.
enum class Fill { Dark, Paper, Field, Legend, Track };

// Where a box's label stands: in its top-left corner (only on boxes whose corner the client leaves free), left of
// it (form fields), or above it (boxes the client writes into from their top-left corner).
enum class Label { Corner, Left, Above };

// A box of a frame picture, drawn a few pixels outside the rectangle the client writes into, so that its texts
// keep clear of the frame.
struct Region {
    std::string_view set;
    int x, y, w, h;
    Fill fill = Fill::Dark;
    std::string_view label = {};
    Label place = Label::Corner;
};

// clang-format off
constexpr Region kRegions[] = {
    {"ITEMINV", 14, 20, 164, 12, Fill::Dark, "Halaman barang"},
    {"SPELLINV", 37, 45, 120, 187, Fill::Paper, "Daftar sihir", Label::Above},
    // The client writes the header texts flush right across the whole box: the labels stand beside the boxes,
    // and the class and name boxes, with no room beside them, go without and share their middle line.
    {"SELFLOOK", 56, 36, 121, 16, Fill::Field, "Klan", Label::Left},
    {"SELFLOOK", 56, 53, 121, 16, Fill::Field, "Baris 2", Label::Left},
    {"SELFLOOK", 56, 70, 121, 16, Fill::Field, "Gelar", Label::Left},
    {"SELFLOOK", 14, 89, 82, 16, Fill::Field}, {"SELFLOOK", 95, 89, 82, 16, Fill::Field},
    {"SELFLOOK", 48, 108, 96, 79}, {"SELFLOOK", 13, 187, 148, 67, Fill::Paper},
    {"SELFLOOK", 161, 190, 13, 68, Fill::Track},
    {"SELFLOK2", 13, 33, 148, 98, Fill::Paper}, {"SELFLOK2", 161, 36, 13, 95, Fill::Track},
    {"SELFLOK2", 13, 140, 157, 111, Fill::Paper, "Nilai"},
    {"SELFLOK3", 14, 34, 146, 210, Fill::Legend}, {"SELFLOK3", 161, 37, 13, 203, Fill::Track},
    {"PFLOOK", 68, 39, 56, 54}, {"PFLOOK", 12, 140, 153, 105, Fill::Paper},
    // The labels keep clear of the numbers, which the client writes flush right up to x 191.
    {"USERSTAT", 55, 0, 93, 16}, {"USERSTAT", 60, 29, 32, 12, Fill::Dark, "VITA"},
    {"USERSTAT", 60, 42, 32, 12, Fill::Dark, "MANA"}, {"USERSTAT", 60, 56, 32, 12, Fill::Dark, "EXP"},
    {"USERSTAT", 60, 69, 32, 12, Fill::Dark, "GOLD"}, {"USERSTAT", 60, 82, 32, 12, Fill::Dark, "POS"},
    // The boards: the lists with their scroll tracks, the board title, the views' author, date, title and body,
    // the editors' fields.
    {"DLGBBS01", 31, 68, 381, 231, Fill::Dark, "Daftar papan", Label::Above},
    {"DLGBBS01", 395, 70, 16, 226, Fill::Track},
    {"DLGBBS02", 128, 48, 286, 20}, {"DLGBBS02", 31, 68, 381, 231}, {"DLGBBS02", 395, 70, 16, 226, Fill::Track},
    {"DLGBBS03", 128, 48, 286, 20}, {"DLGBBS03", 108, 70, 180, 20}, {"DLGBBS03", 287, 70, 125, 20},
    {"DLGBBS03", 108, 92, 304, 19}, {"DLGBBS03", 33, 112, 379, 185}, {"DLGBBS03", 395, 114, 16, 182, Fill::Track},
    {"DLGBBS04", 128, 48, 286, 20}, {"DLGBBS04", 128, 69, 286, 21}, {"DLGBBS04", 30, 92, 362, 202},
    {"DLGBBS04", 395, 90, 16, 206, Fill::Track},
    {"DLGBBS05", 31, 68, 381, 231, Fill::Dark, "Kotak T-Mail", Label::Above},
    {"DLGBBS05", 395, 70, 16, 226, Fill::Track},
    {"DLGBBS06", 108, 80, 180, 20}, {"DLGBBS06", 287, 80, 125, 20}, {"DLGBBS06", 108, 100, 304, 20},
    {"DLGBBS06", 33, 124, 379, 174}, {"DLGBBS06", 395, 126, 16, 170, Fill::Track},
    {"DLGBBS07", 108, 68, 306, 21}, {"DLGBBS07", 108, 89, 306, 21}, {"DLGBBS07", 30, 114, 362, 176},
    {"DLGBBS07", 395, 114, 16, 182, Fill::Track},
    {"USERLIST", 190, 303, 73, 18, Fill::Dark, "Kerajaan <"}, {"USERLIST", 190, 324, 73, 18, Fill::Dark, "Kerajaan >"},
    // The NPC and merchant texts are dark brown: they stand on paper, the rows (light) in a dark box with the
    // list's scroll track, the answer on a pale field.
    {"DLGMSG1", 80, 33, 198, 118, Fill::Paper},
    {"DLGMSG3", 80, 22, 252, 74, Fill::Paper}, {"DLGMSG3", 31, 95, 311, 153},
    {"DLGMSG3", 325, 101, 15, 145, Fill::Track},
    {"DLGMSG5", 80, 33, 258, 100, Fill::Paper}, {"DLGMSG5", 54, 134, 278, 22, Fill::Field},
    {"DLGMSG51", 80, 33, 258, 100, Fill::Paper}, {"DLGMSG51", 54, 134, 278, 22, Fill::Field},
    {"DLGMERC1", 109, 31, 174, 64, Fill::Paper}, {"DLGMERC1", 32, 138, 249, 152},
    {"DLGMERC1", 265, 141, 13, 146, Fill::Track},
    {"DLGMERC3", 67, 31, 327, 64, Fill::Paper}, {"DLGMERC3", 32, 136, 368, 128},
    {"DLGMERC3", 384, 139, 13, 122, Fill::Track}, {"DLGMERC3", 48, 304, 334, 21, Fill::Paper},
    {"MIXITEM", 109, 67, 212, 140},
    {"DLGEXC1", 47, 64, 192, 22, Fill::Field}, {"DLGEXC1", 264, 64, 194, 22, Fill::Field},
    {"DLGEXC1", 33, 89, 206, 141}, {"DLGEXC1", 252, 89, 206, 141},
    {"DLGEXC1", 58, 235, 100, 19, Fill::Field}, {"DLGEXC1", 277, 235, 100, 19, Fill::Field},
    {"DLGEXC1", 163, 253, 181, 19, Fill::Paper},  // the locked exchange's notice, centred under the gold
    {"DLGEXC2", 33, 58, 205, 150}, {"DLGEXC2", 238, 61, 13, 144, Fill::Track},
    {"DLGEXC3", 34, 52, 218, 32, Fill::Paper}, {"DLGEXC3", 51, 124, 189, 22, Fill::Field},
    {"DLGLOGIN", 122, 65, 136, 18, Fill::Field, "Nama", Label::Left},
    {"DLGLOGIN", 122, 89, 136, 18, Fill::Field, "Kata sandi", Label::Left},
    {"DLGPASS", 122, 68, 150, 18, Fill::Field, "Nama", Label::Left},
    {"DLGPASS", 122, 90, 150, 18, Fill::Field, "Sandi lama", Label::Left},
    {"DLGPASS", 122, 112, 150, 18, Fill::Field, "Sandi baru", Label::Left},
    {"DLGPASS", 122, 134, 150, 18, Fill::Field, "Ulangi", Label::Left},
    {"DLGNEW02", 20, 40, 240, 120, Fill::Dark, "Karakter baru"},
    {"DLGSTAFF", 20, 40, 260, 140, Fill::Dark, "Staf Tavri"},
    {"DlgScntl", 88, 127, 230, 6}, {"DlgScntl", 88, 190, 230, 6},
    {"DLGOPT", 119, 256, 170, 21, Fill::Dark, "MAKRO MANTRA"}, {"DLGOPT", 119, 277, 170, 21, Fill::Dark, "MAKRO KATA"},
    {"DLGOPT", 119, 298, 170, 21, Fill::Dark, "DAFTAR TEMAN"}, {"DLGOPT", 119, 319, 170, 21, Fill::Dark, "PROFIL"},
    {"PROFILE", 36, 70, 242, 106},
};
// clang-format on

struct Area {
    int x, y, w, h;
};

// The window the client draws an NPC's portrait through (centred on x 52), which reaches further down in the
// merchants' dialogs.
constexpr Area kPortraitOpening[] = {{32, 29, 38, 7}, {25, 36, 52, 8}, {20, 44, 64, 42}, {25, 86, 52, 8}};
constexpr Area kNpcPortraitFoot{32, 94, 38, 7};
constexpr Area kMerchantPortraitFoot{32, 94, 38, 35};
constexpr int kPortraitCentreX = 52;

// The dialogs that show a portrait. The client writes some texts into its window: the NPC texts from x 84 (the
// window's end), the buy list's from x 70 and the menu's rows from y 98. There the painted opening ends early (at
// `right`, and as far in on the left so that it stays centred on the portrait, and at `bottom`), so that its ring
// and a pixel of the dialog stand between it and the text's box; the creatures the dialogs show, at most 23
// pixels wide, still fit it.
struct PortraitFrame {
    std::string_view set;
    Area foot;
    int right = 84;
    int bottom = 129;
};

constexpr PortraitFrame kPortraitFrames[] = {
    {"DLGMSG1", kNpcPortraitFoot, 77},   {"DLGMSG3", kNpcPortraitFoot, 77, 92},   {"DLGMSG5", kNpcPortraitFoot, 77},
    {"DLGMERC1", kMerchantPortraitFoot}, {"DLGMERC3", kMerchantPortraitFoot, 64},
};

// Buttons that a frame picture shows at rest (the client draws only their pressed, disabled and focused looks
// over them), at the places of the dialogs' button tables.
struct RestingButton {
    std::string_view set;
    int x, y;
    std::uint32_t frame;
    int width = 72;
    int height = 16;
};

// clang-format off
constexpr RestingButton kRestingButtons[] = {
    {"DLGBBS01", 149, 317, 34}, {"DLGBBS01", 226, 317, 30},
    {"DLGBBS02", 37, 317, 34}, {"DLGBBS02", 112, 317, 64}, {"DLGBBS02", 187, 317, 62}, {"DLGBBS02", 262, 317, 42},
    {"DLGBBS02", 337, 317, 30}, {"DLGBBS02", 36, 50, 62},
    {"DLGBBS03", 37, 317, 38}, {"DLGBBS03", 112, 317, 64}, {"DLGBBS03", 187, 317, 62}, {"DLGBBS03", 262, 317, 42},
    {"DLGBBS03", 337, 317, 36}, {"DLGBBS03", 187, 334, 30},
    {"DLGBBS04", 149, 317, 46}, {"DLGBBS04", 225, 317, 44},
    {"DLGBBS06", 75, 317, 64}, {"DLGBBS06", 150, 317, 66}, {"DLGBBS06", 225, 317, 42}, {"DLGBBS06", 300, 317, 62},
    {"DLGBBS06", 112, 334, 36}, {"DLGBBS06", 187, 334, 30}, {"DLGBBS06", 262, 334, 38},
    {"DLGBBS07", 149, 317, 46}, {"DLGBBS07", 225, 317, 44},
    {"DLGMERC3", 104, 281, 28}, {"DLGMERC3", 181, 281, 32}, {"DLGMERC3", 258, 281, 30},
    {"DLGMERC1", 44, 307, 28}, {"DLGMERC1", 121, 307, 32}, {"DLGMERC1", 199, 307, 30},
    {"DLGEXC1", 42, 273, 28}, {"DLGEXC1", 217, 273, 72}, {"DLGEXC1", 392, 273, 44},
    {"FRIEND", 168, 341, 28}, {"DlgScntl", 168, 360, 28}, {"DLGOPT", 168, 359, 28}, {"DLGMACRO", 168, 341, 28},
    {"DLGLOGIN", 62, 134, 28, 80, 26}, {"DLGLOGIN", 144, 134, 44, 80, 26},
    {"DLGPASS", 70, 184, 28, 80, 26}, {"DLGPASS", 164, 184, 44, 80, 26},
};
// clang-format on

// Radio rings a settings picture shows; the client marks the chosen one with RADIOBUT frame 1 over the ring.
struct Ring {
    std::string_view set;
    int x, y;
    std::string_view label;
};

// clang-format off
constexpr Ring kRings[] = {
    {"DlgScntl", 109, 97, "Nyala"}, {"DlgScntl", 260, 97, "Mati"},
    {"DlgScntl", 109, 159, "Rendah"}, {"DlgScntl", 182, 159, "Sedang"}, {"DlgScntl", 250, 159, "Tinggi"},
    {"DlgScntl", 88, 202, "Sumber 1"}, {"DlgScntl", 88, 218, "Sumber 2"},
    {"DlgScntl", 88, 279, "Mode 1"}, {"DlgScntl", 88, 295, "Mode 2"},
    {"DlgScntl", 205, 279, "Mode 3"}, {"DlgScntl", 205, 295, "Mode 4"},
};
// clang-format on

// Lettering that stands on a picture without a box.
struct Caption {
    std::string_view set;
    int x, y;
    std::string_view text;
};

// clang-format off
constexpr Caption kCaptions[] = {
    {"DLGBBS03", 40, 73, "Penulis"}, {"DLGBBS03", 40, 95, "Judul"},
    {"DLGBBS04", 40, 72, "Judul"},
    {"DLGBBS06", 40, 83, "Pengirim"}, {"DLGBBS06", 40, 103, "Judul"},
    {"DLGBBS07", 40, 71, "Penerima"}, {"DLGBBS07", 40, 92, "Judul"},
    {"DlgScntl", 20, 96, "Efek suara"}, {"DlgScntl", 20, 158, "Kualitas musik"},
    {"DlgScntl", 20, 201, "Sumber"}, {"DlgScntl", 20, 278, "Mode"},
    {"DlgScntl", 20, 122, "Volume efek"}, {"DlgScntl", 20, 185, "Volume musik"},
    {"DLGOPT", 222, 64, "ON"}, {"DLGOPT", 278, 64, "OFF"},
};
// clang-format on

std::string OptionRowLabel(int row) {
    switch (row) {
        case 1:
            return "Efek suara";
        case 7:
            return "Klik ganda";
        case 10:
            return "Enter untuk bicara";
        default:
            return "Baris " + std::to_string(row);
    }
}

void DrawRing(Canvas& c, int x, int y, bool chosen) {
    c.Ellipse(x + 5, y + 5, 5, 5, kDarkGold);
    c.Ellipse(x + 5, y + 5, 4, 4, kPaleGold);
    c.Ellipse(x + 5, y + 5, 3, 3, kDarkWood);
    if (chosen) c.Ellipse(x + 5, y + 5, 2, 2, kRed);
}

// A scroll track: the client draws only the thumb, so the arrows of its ends are the picture's.
void DrawTrack(Canvas& c, const Region& r) {
    c.Rect(r.x, r.y, r.w, r.h, kOutline);
    c.Frame(r.x, r.y, r.w, r.h, kLightGrey);
    const int centre = r.x + r.w / 2;
    for (int k = 0; k < (r.w - 5) / 2; ++k) {
        c.Rect(centre - k, r.y + 4 + k, 2 * k + 1, 1, kLightGrey);
        c.Rect(centre - k, r.y + r.h - 5 - k, 2 * k + 1, 1, kLightGrey);
    }
}

std::uint8_t FillColour(Fill fill, std::uint32_t ramp) {
    switch (fill) {
        case Fill::Paper:
            return kPaper;
        case Fill::Field:
            return kPaleGold;
        case Fill::Legend:
            return kLegendGrey;
        default:
            return SampleRamp(ramp, 1);
    }
}

void DrawBox(Canvas& c, const Region& r, std::uint32_t ramp) {
    if (r.fill == Fill::Track) return DrawTrack(c, r);
    c.Rect(r.x, r.y, r.w, r.h, FillColour(r.fill, ramp));
    c.Frame(r.x, r.y, r.w, r.h, kLightGrey);
    if (r.label.empty()) return;
    switch (r.place) {
        case Label::Left:
            c.Text(r.label, r.x - MeasureStampLine(r.label, 9, StampFace::Regular, true) - 6, r.y + 2, 9, kWhite, false,
                   kOutline);
            break;
        case Label::Above:
            c.Text(r.label, r.x, r.y - 12, 9, kWhite, false, kOutline);
            break;
        case Label::Corner:
            if (r.h >= 12)
                c.Text(r.label, r.x + 3, r.y + (r.h >= 16 ? 2 : 0), 9, r.fill == Fill::Dark ? kLightGrey : kDarkWood);
            break;
    }
}

// The portrait's opening, one pixel wider than the window's parts that lie inside the frame's limits, with a ring
// one pixel further out.
void DrawPortraitWindow(Canvas& c, const PortraitFrame& frame, std::uint32_t ramp) {
    const auto each = [&](auto draw) {
        for (const Area& part : kPortraitOpening) draw(part);
        draw(frame.foot);
    };
    const int left = 2 * kPortraitCentreX - frame.right;
    const auto inside = [&](const Area& a) {
        const int x = std::max(a.x, left);
        return Area{x, a.y, std::min(a.x + a.w, frame.right) - x, std::min(a.y + a.h, frame.bottom) - a.y};
    };
    // The ring first, then the opening over it.
    for (const auto& ring : {std::pair{2, kLightGrey}, std::pair{1, SampleRamp(ramp, 3)}}) {
        const int grow = ring.first;
        const auto colour = ring.second;
        each([&](const Area& part) {
            const Area a = inside(part);
            if (a.w > 0 && a.h > 0) c.Rect(a.x - grow, a.y - grow, a.w + 2 * grow, a.h + 2 * grow, colour);
        });
    }
}

// The user list: a box for each name column, its scroll track beside it (sharing a line with the next column's
// box), and the two sort buttons with a pale square where the client puts its marker.
void DrawUserListBoxes(Canvas& c, std::uint32_t ramp) {
    for (int column = 0; column < 5; ++column) {
        const int x = 36 + 113 * column;
        DrawBox(c, {"USERLIST", x - 3, 99, 100, 186}, ramp);
        DrawBox(c, {"USERLIST", x + 98, 102, 13, 184, Fill::Track}, ramp);
    }
    constexpr std::string_view kSortLabels[2] = {"Urut masuk", "Urut nama"};
    constexpr int kMarkerY[2] = {42, 58};
    for (int k = 0; k < 2; ++k) {
        DrawBox(c, {"USERLIST", 500, 34 + 20 * k, 82, 20}, ramp);
        c.Rect(507, kMarkerY[k] - 2, 8, 8, kPaleGold);
        c.Text(kSortLabels[k], 519, kMarkerY[k] - 3, 9, kLightGrey);
    }
}

// Everything a picture of this set shows on top of its own drawing.
void DrawSetDecorations(Canvas& c, std::string_view set, std::uint32_t ramp) {
    for (const PortraitFrame& frame : kPortraitFrames) {
        if (frame.set == set) DrawPortraitWindow(c, frame, ramp);
    }
    for (const Region& r : kRegions) {
        if (r.set == set) DrawBox(c, r, ramp);
    }
    for (const RestingButton& b : kRestingButtons) {
        if (b.set == set) DrawButtonFace(c, b.x, b.y, b.width, b.height, ButtonLabel(b.frame), false);
    }
    for (const Ring& ring : kRings) {
        if (ring.set != set) continue;
        DrawRing(c, ring.x, ring.y, false);
        c.Text(ring.label, ring.x + 15, ring.y, 9, kWhite, false, kOutline);
    }
    for (const Caption& caption : kCaptions) {
        if (caption.set == set) c.Text(caption.text, caption.x, caption.y, 9, kPaleGold, false, kOutline);
    }
    if (set == "DLGOPT") {
        for (int row = 0; row < 12; ++row) {
            const int y = 80 + 14 * row;
            c.Text(OptionRowLabel(row), 30, y, 9, kWhite, false, kOutline);
            DrawRing(c, 227, y, false), DrawRing(c, 283, y, false);
        }
    } else if (set == "USERLIST") {
        DrawUserListBoxes(c, ramp);
    } else if (set == "FRIEND") {  // the name and macro fields are pale: the client writes them in dark brown
        for (int k = 0; k < 20; ++k) {
            const int x = k < 10 ? 106 : 251, y = 21 * (k % 10);
            DrawBox(c, {set, x - 4, y + 91, 92, 19, Fill::Field}, ramp);
            c.Text(std::to_string(k + 1), x - 18, y + 94, 9, kWhite, false, kOutline);
        }
    } else if (set == "DLGMACRO") {
        for (int l = 0; l < 10; ++l) {
            DrawBox(c, {set, 128, 91 + 21 * l, 170, 19, Fill::Field}, ramp);
            c.Text("Alt+" + std::to_string((l + 1) % 10), 80, 94 + 21 * l, 9, kWhite, false, kOutline);
        }
    }
}

// A framed picture with a title that names the set: dialogs and panel pages. The status block goes without, and
// with a frame of one pixel only, as the client fills it with numbers, bars and pictures up to its last column and
// row but one.
enum class Title { Band, Corner, Foot, None };

void DrawFramedPicture(Canvas& c, const SampleInterfaceSet& set, std::uint32_t ramp, Title title) {
    const int w = c.width, h = c.height;
    for (int y = 0; y < h; ++y) c.Rect(0, y, w, 1, SampleRamp(ramp, y * 3 / std::max(h, 1)));
    c.Frame(0, 0, w, h, kGold);
    if (title == Title::None) return;
    c.Frame(1, 1, w - 2, h - 2, kDarkWood);
    c.Frame(2, 2, w - 4, h - 4, kLightWood);
    const std::string name = std::string(set.epf) + " - " + std::string(set.caption);
    switch (title) {
        case Title::Band:
            c.Rect(4, 4, w - 8, 18, SampleRamp(ramp, 5));
            c.Text(set.caption, w / 2, 6, 11, kWhite, true, kOutline, StampFace::Bold);
            c.Text(set.epf, w - 6 - MeasureStampLine(set.epf, 8, StampFace::Regular, true), h - 13, 8, kLightGrey);
            break;
        case Title::Corner:
            c.Text(name, 4, 3, 9, kPaleGold, false, kOutline);
            break;
        case Title::Foot:
            c.Text(name, w - 4 - MeasureStampLine(name, 8, StampFace::Regular, true), h - 12, 8, kPaleGold);
            break;
        case Title::None:
            break;
    }
}

void DrawPageButton(Canvas& c, std::uint32_t frame) {
    const bool previous = frame == 0 || frame == 2 || frame == 4 || frame == 6 || frame == 8 || frame == 12;
    const bool next = frame == 1 || frame == 3 || frame == 5 || frame == 7 || frame == 11 || frame == 15;
    const bool disabled = frame == 2 || frame == 3 || frame == 6 || frame == 7 || frame == 12 || frame == 15;
    c.Rect(0, 0, c.width, c.height, disabled ? kDarkGrey : kGold);
    c.Frame(0, 0, c.width, c.height, disabled ? kLightGrey : kPaleGold);
    const std::uint8_t ink = disabled ? kLightGrey : kBlack;
    if (previous || next) {
        for (int k = 0; k < 5; ++k) {
            const int x = previous ? 8 + k : 14 - k;
            c.Rect(x, 9 - k, 1, 2 * k + 1, ink);
        }
    } else if (frame == 13) {
        c.Text("Aa", c.width / 2, 3, 9, ink, true);
    } else if (frame == 14) {
        c.Rect(2, 5, 4, 4, ink), c.Rect(2, 10, 4, 4, ink);
    } else {
        c.Text(std::to_string(frame), c.width / 2, 3, 8, ink, true);
    }
}

void DrawEmblem(Canvas& c, std::uint8_t colour, std::string_view letter, std::string_view caption) {
    const int r = std::min(c.width, c.height - 12) / 2 - 1;
    c.Ellipse(c.width / 2, r + 1, r, r, kGold);
    c.Ellipse(c.width / 2, r + 1, r - 2, r - 2, colour);
    c.Text(letter, c.width / 2, r + 1 - 7, 13, kWhite, true, kOutline, StampFace::Bold);
    c.Text(caption, c.width / 2, c.height - 11, 8, kWhite, true, kOutline);
}

std::uint8_t TotemColour(std::uint32_t totem) {
    constexpr std::uint8_t colours[5] = {kRed, kWhite, 45, kBlue, kDarkGrey};
    return colours[std::min<std::uint32_t>(totem, 4)];
}

void DrawBars(Canvas& c, std::uint32_t frame) {
    if (frame == 2) {  // the trough, drawn with the colour table, whose grey 6 is a name colour
        c.Rect(0, 0, c.width, c.height, kOutline);
        c.Frame(0, 0, c.width, c.height, kTroughEdge);
        return;
    }
    const std::uint8_t ramp_base = frame == 0 ? 40 : 0;  // red, or the blue ramp below
    for (int y = 0; y < c.height; ++y) {
        const std::uint8_t colour =
            frame == 0 ? static_cast<std::uint8_t>(ramp_base + std::min(3, 3 - std::abs(y - 4) / 2))
                       : SampleRamp(RampOf("magic-bar"), static_cast<std::uint32_t>(7 - std::abs(y - 4)));
        c.Rect(0, y, c.width, 1, colour);
    }
    c.Rect(0, 0, c.width, 1, kWhite);
}

void DrawIndicatorIcon(Canvas& c, std::uint32_t frame) {
    static constexpr std::string_view kLetters[13] = {"I", "S", "E", "U",  "B",  "C", "F1",
                                                      "Q", "8", "9", "10", "11", "M"};
    c.Rect(0, 0, c.width, c.height, frame == 12 ? kBlue : kDarkWood);
    c.Frame(0, 0, c.width, c.height, kGold);
    c.Text(kLetters[std::min<std::uint32_t>(frame, 12)], c.width / 2, 1, 9, kWhite, true, -1, StampFace::Bold);
}

void DrawClock(Canvas& c) {
    c.Ellipse(6, 6, 5, 5, kGold);
    c.Ellipse(6, 6, 4, 4, kWhite);
    c.Rect(6, 2, 1, 4, kBlack), c.Rect(6, 6, 3, 1, kBlack);
    c.Text("JAM", 13, 1, 8, kPaleGold);
}

void DrawBigDigit(Canvas& c, std::uint32_t frame) {
    const std::string text = frame < 10 ? std::string(1, static_cast<char>('0' + frame)) : ":";
    c.Text(text, c.width / 2, 2, 44, kPaleGold, true, -1, StampFace::Bold);
    c.Outline();
}

void DrawEnvelope(Canvas& c, std::uint32_t frame) {
    c.Rect(4, 6, 16, 11, frame == 1 ? kWhite : kLightGrey);
    c.Line(4, 6, 12, 12, kDarkGrey), c.Line(19, 6, 12, 12, kDarkGrey);
    if (frame == 1) c.Ellipse(12, 13, 2, 2, kRed);
    c.Outline();
}

void DrawParcel(Canvas& c, std::uint32_t frame) {
    c.Rect(5, 6, 15, 13, kLightWood);
    c.Rect(12, 6, 2, 13, frame == 1 ? kRed : kDarkWood), c.Rect(5, 11, 15, 2, frame == 1 ? kRed : kDarkWood);
    if (frame == 1) c.Ellipse(12, 5, 3, 2, kGold);
    c.Outline();
}

// A band under a chat line: one colour for each line class, and no figure, as the client writes its lines across
// the whole band and stretches the band's middle.
void DrawChatBand(Canvas& c, std::uint32_t frame) {
    const std::uint32_t ramp = frame == 0 ? RampOf("CHATBACK") : RampOf("CHATBACK") + 5 * frame;
    c.Rect(0, 0, c.width, c.height, frame == 0 ? std::uint8_t{3} : SampleRamp(ramp, 1));
    c.Rect(0, 0, c.width, 1, frame == 0 ? std::uint8_t{5} : SampleRamp(ramp, 3));
}

void DrawButtonFrame(Canvas& c, std::uint32_t frame) {
    std::string label(ButtonLabel(frame));
    if (label.empty()) label = "B" + std::to_string(frame & ~1u);
    DrawButtonFace(c, 0, 0, c.width, c.height, label, frame % 2 == 1);
}

// The nine pieces of a wooden frame, each a 16x16 tile that repeats along its edge.
void DrawFrameTile(Canvas& c, std::uint32_t frame) {
    c.Rect(0, 0, 16, 16, kLightWood);
    for (int y = 0; y < 16; y += 4) {
        for (int x = (y / 4) % 2 * 2; x < 16; x += 4) c.Set(x, y, kGold);
    }
    const bool top = frame <= 2, bottom = frame >= 5 && frame <= 7;
    const bool left = frame == 0 || frame == 3 || frame == 5, right = frame == 2 || frame == 4 || frame == 7;
    if (top) c.Rect(0, 0, 16, 5, kDarkWood), c.Rect(0, 5, 16, 1, kGold);
    if (bottom) c.Rect(0, 11, 16, 5, kDarkWood), c.Rect(0, 10, 16, 1, kGold);
    if (left) c.Rect(0, 0, 5, 16, kDarkWood), c.Rect(5, top ? 5 : 0, 1, top || bottom ? 11 : 16, kGold);
    if (right) c.Rect(11, 0, 5, 16, kDarkWood), c.Rect(10, top ? 5 : 0, 1, top || bottom ? 11 : 16, kGold);
}

// An arrow whose tip is the hot spot, four pixels right of the left edge on the top row; a glint runs along it.
void DrawCursorFrame(Canvas& c, std::uint32_t frame) {
    for (int y = 0; y < 17; ++y) c.Rect(4, y, 1 + y * 2 / 3, 1, kWhite);
    c.Rect(8, 12, 3, 8, kWhite);
    c.Outline();
    const int glint = static_cast<int>(frame) * 2;
    c.Rect(5, std::min(glint, 15), 2, 2, kGold);
}

void DrawScrollPart(Canvas& c, std::uint32_t frame) {
    const bool thumb = frame == 8 || frame == 9 || frame == 13 || frame == 17 || frame == 25 || frame == 29;
    const bool pressed = frame == 9 || frame == 17 || frame == 29;
    const bool track = frame == 21 || frame == 33;
    if (thumb) {
        c.Rect(0, 0, c.width, c.height, pressed ? kGold : kPaleGold);
        c.Frame(0, 0, c.width, c.height, kDarkWood);
        c.Rect(3, c.height / 2, c.width - 6, 1, kDarkWood);
    } else if (track) {
        c.Rect(0, 0, c.width, c.height, kOutline);
        c.Rect(c.width / 2 - 1, 2, 2, c.height - 4, kDarkGrey);
        c.Frame(0, 0, c.width, c.height, kDarkWood);
    } else {
        c.Rect(0, 0, c.width, c.height, kDarkGrey);
        c.Frame(0, 0, c.width, c.height, kLightGrey);
    }
}

int ScrollPartHeight(std::uint32_t frame, int& width) {
    width = 12;
    switch (frame) {
        case 8:
        case 9:
            width = 13;
            return 13;
        case 13:
        case 17:
        case 25:
        case 29:
            return 10;
        case 21:
            return 78;
        case 33:
            return 68;
        default:
            return 12;
    }
}

// A made-up world: a sea, islands placed by a hash of the picture's name, a grid every 100 pixels, a few towns.
void DrawWorldMap(Canvas& c, const SampleInterfaceSet& set) {
    const std::uint32_t seed = NameSeed(set.epf);
    c.Rect(0, 0, c.width, c.height, SampleRamp(RampOf("sea"), 2));
    for (int k = 0; k < 7; ++k) {
        const int cx =
            static_cast<int>(SampleHash(seed, static_cast<std::uint32_t>(k), 1) % static_cast<std::uint32_t>(c.width));
        const int cy =
            static_cast<int>(SampleHash(seed, static_cast<std::uint32_t>(k), 2) % static_cast<std::uint32_t>(c.height));
        const int rx = 40 + static_cast<int>(SampleHash(seed, static_cast<std::uint32_t>(k), 3) % 140);
        const int ry = 30 + static_cast<int>(SampleHash(seed, static_cast<std::uint32_t>(k), 4) % 100);
        c.Ellipse(cx, cy, rx + 4, ry + 4, kLightWood);
        c.Ellipse(cx, cy, rx, ry, 45);
        c.Ellipse(cx - rx / 4, cy - ry / 4, rx / 3, ry / 3, 44);
        c.Ellipse(cx + 4, cy + 2, 4, 4, kRed);
        c.Text("Kota " + std::to_string(k + 1), cx + 8, cy - 4, 10, kWhite, false, kOutline);
    }
    for (int x = 100; x < c.width; x += 100) c.Rect(x, 0, 1, c.height, SampleRamp(RampOf("sea"), 4));
    for (int y = 100; y < c.height; y += 100) c.Rect(0, y, c.width, 1, SampleRamp(RampOf("sea"), 4));
    c.Frame(0, 0, c.width, c.height, kGold);
    c.Text(std::string(set.epf) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) + " - " +
               std::string(set.caption),
           8, 6, 14, kPaleGold, false, kOutline, StampFace::Bold);
}

void DrawStoryPage(Canvas& c, std::uint32_t frame) {
    c.Rect(0, 0, c.width, c.height, kLightWood);
    c.Rect(24, 24, c.width - 48, c.height - 48, kPaleGold);
    c.Frame(24, 24, c.width - 48, c.height - 48, kDarkWood);
    c.Text("Legenda Tavri " + std::to_string(frame + 1) + " / 5", c.width / 2, 44, 24, kDarkWood, true, -1,
           StampFace::Bold);
    for (int line = 0; line < 14; ++line) {
        const int length = 420 + static_cast<int>(SampleHash(frame, static_cast<std::uint32_t>(line)) % 120);
        c.Rect(60, 110 + 22 * line, line % 5 == 4 ? length / 2 : length, 3, kLightWood);
    }
    const std::string name = "STORY " + std::to_string(frame);
    c.Text(name, c.width - 40 - MeasureStampLine(name, 10, StampFace::Regular, true), c.height - 40, 10, kDarkWood);
}

void DrawStar(Canvas& c, std::uint32_t frame) {
    constexpr std::uint8_t colours[4] = {kLightWood, kMetalShine, kGold, 31};
    const double r_outer = 5.5, r_inner = 2.4;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const double dx = x + 0.5 - 6, dy = y + 0.5 - 6;
            const double angle = std::atan2(dy, dx) + std::numbers::pi / 2;
            const double spoke =
                std::fmod(angle + 2 * std::numbers::pi, 2 * std::numbers::pi / 5) / (2 * std::numbers::pi / 5);
            const double limit = r_inner + (r_outer - r_inner) * std::abs(1 - 2 * spoke);
            if (std::hypot(dx, dy) <= limit) c.Set(x, y, colours[frame % 4]);
        }
    }
    for (std::uint32_t dot = 0; dot <= frame; ++dot) c.Set(3 + 2 * static_cast<int>(dot), 11, kRed);
    c.Outline();
}

void DrawClassIcon(Canvas& c, std::uint32_t frame) {
    const std::uint32_t path = frame / 4, icon = frame % 4;
    c.Rect(1, 1, 12, 12, SampleRamp(3 + path * 6, 4));
    c.Frame(1, 1, 12, 12, kGold);
    switch (icon) {
        case 0:
            c.Ellipse(7, 7, 3, 3, kWhite);
            break;
        case 1:
            c.Rect(4, 4, 6, 6, kWhite);
            break;
        case 2:
            for (int k = 0; k < 6; ++k) c.Rect(7 - k / 2, 4 + k, 1 + k, 1, kWhite);
            break;
        default:
            for (int k = 0; k < 4; ++k)
                c.Rect(7 - k, 4 + k, 1 + 2 * k, 1, kWhite), c.Rect(7 - k, 10 - k, 1 + 2 * k, 1, kWhite);
            break;
    }
}

void DrawMapPin(Canvas& c, std::uint32_t frame) {
    const std::uint8_t colour = frame == 0 ? kGold : kRed;
    for (int y = 11; y < 33; ++y) c.Rect(16 - (33 - y) / 3, y, 1 + 2 * ((33 - y) / 3), 1, colour);
    c.Ellipse(16, 11, 10, 10, colour);
    c.Ellipse(16, 11, 4, 4, kWhite);
    c.Outline();
}

void DrawTransferFrame(Canvas& c, std::uint32_t frame) {
    c.Ellipse(72, 72, 70, 70, SampleRamp(RampOf("TRANSSVR"), 1));
    for (int k = 0; k < 12; ++k) {
        const double angle = 2 * std::numbers::pi * (k / 12.0 + frame / 34.0);
        const int x = 72 + static_cast<int>(std::lround(std::cos(angle) * 50));
        const int y = 72 + static_cast<int>(std::lround(std::sin(angle) * 50));
        c.Ellipse(x, y, k == 0 ? 7 : 4, k == 0 ? 7 : 4, k == 0 ? kGold : SampleRamp(RampOf("TRANSSVR"), 5));
    }
    c.Text("PINDAH", 72, 56, 14, kWhite, true, kOutline, StampFace::Bold);
    c.Text(std::to_string(frame + 1) + "/34", 72, 76, 11, kPaleGold, true, kOutline);
}

// A symbol on a matte of palette index 1, which the symbol rule shows transparent and the plain rule shows.
void DrawSymbol(Canvas& c, std::uint32_t frame) {
    c.Rect(0, 0, 14, 10, 1);
    const std::uint8_t colour = SampleRamp(frame / 8 * 7 + 2, 6);
    switch (frame % 8) {
        case 0:
            c.Ellipse(7, 5, 3, 3, colour);
            break;
        case 1:
            c.Rect(4, 2, 6, 6, colour);
            break;
        case 2:
            c.Line(3, 8, 11, 1, colour, 2);
            break;
        case 3:
            for (int k = 0; k < 4; ++k)
                c.Rect(7 - k, 1 + k, 1 + 2 * k, 1, colour), c.Rect(7 - k, 8 - k, 1 + 2 * k, 1, colour);
            break;
        case 4:
            c.Rect(3, 4, 9, 4, colour), c.Set(3, 3, colour), c.Set(7, 2, colour), c.Set(11, 3, colour);
            break;
        case 5:
            c.Ellipse(5, 5, 2, 2, colour), c.Ellipse(9, 5, 2, 2, colour), c.Ellipse(7, 3, 2, 2, colour);
            break;
        case 6:
            c.Ellipse(7, 5, 4, 4, colour), c.Ellipse(9, 4, 3, 3, 1);
            break;
        default:
            c.Ellipse(7, 5, 2, 2, colour), c.Line(2, 5, 12, 5, colour), c.Line(7, 1, 7, 9, colour);
            break;
    }
}

void DrawBadge(Canvas& c, const SampleInterfaceSet& set, std::uint32_t frame) {
    const std::uint32_t ramp = RampOf(set.epf) + frame * 3;
    c.Rect(1, 1, c.width - 2, c.height - 2, SampleRamp(ramp, 3));
    c.Frame(0, 0, c.width, c.height, kGold);
    std::string label(set.caption);
    if (set.epf == "GENDER") label = frame == 0 ? "Laki-laki" : "Perempuan";
    if (set.epf == "NNATION") label = "Kerajaan " + std::to_string(frame + 1);
    if (set.epf == "NTOTEM") label = "Totem " + std::to_string(frame);
    c.Text(label, c.width / 2, c.height / 2 - 6, 9, kWhite, true, kOutline, StampFace::Bold);
    c.Text(std::string(set.epf) + " " + std::to_string(frame), c.width / 2, c.height - 11, 8, kPaleGold, true);
}

void DrawLoading(Canvas& c, const SampleInterfaceSet& set) {
    DrawFramedPicture(c, set, RampOf(set.epf), Title::Corner);
    c.Text("Memuat Tavri", c.width / 2, 14, 13, kWhite, true, kOutline, StampFace::Bold);
    c.Rect(23, 35, 190, 9, kOutline);
    c.Frame(22, 34, 192, 11, kGold);
}

void DrawTitle(Canvas& c, const SampleInterfaceSet& set) {
    DrawFramedPicture(c, set, RampOf(set.epf), Title::Corner);
    c.Text("TAVRI", c.width / 2, 22, 48, kGold, true, kOutline, StampFace::Bold);
    c.Text("Classic", c.width / 2, 78, 18, kWhite, true, kOutline);
}

void DrawMenuEntry(Canvas& c, std::uint32_t frame) {
    static constexpr std::string_view kEntries[6] = {"Karakter baru", "Lanjutkan", "Ganti kata sandi",
                                                     "Legenda",       "Staf",      "Keluar"};
    c.Rect(0, 0, c.width, c.height, SampleRamp(RampOf("TITLESEL"), 5));
    c.Frame(0, 0, c.width, c.height, kGold);
    c.Text(kEntries[frame % 6], c.width / 2, 5, 11, kWhite, true, kOutline, StampFace::Bold);
}

void DrawLookButton(Canvas& c, std::uint32_t frame) {
    const bool disabled = frame >= 3;
    static constexpr std::string_view kMarks[3] = {"$", "+", "?"};
    c.Ellipse(13, 13, 12, 12, disabled ? kDarkGrey : kGold);
    c.Ellipse(13, 13, 10, 10, disabled ? kLightGrey : kPaleGold);
    c.Text(kMarks[frame % 3], 13, 5, 13, disabled ? kDarkGrey : kBlack, true, -1, StampFace::Bold);
}

Canvas CanvasFor(const SampleInterfaceSet& set, std::uint32_t frame) {
    switch (set.picture) {
        case SampleUiPicture::PageButtons:
            return Canvas(frame == 14 ? 8 : 22, 18);
        case SampleUiPicture::Bars:
            return frame == 2 ? Canvas(84, 10) : Canvas(100, 11);
        case SampleUiPicture::BoardPieces:
            return frame == 1 ? Canvas(414, 21) : Canvas(446, 88);
        case SampleUiPicture::ScrollParts: {
            int width = 12;
            const int height = ScrollPartHeight(frame, width);
            return Canvas(width, height);
        }
        default:
            return Canvas(set.width, set.height);
    }
}

}  // namespace

Palette MakeSampleInterfacePalette(std::string_view name) {
    Palette palette = MakeSamplePalette(NameSeed(name));
    if (name == "KETUL") {
        palette.colors[kWhisperIndex] = {200, 150, 255, 255};
        palette.colors[kShoutIndex] = {255, 225, 90, 255};
        palette.colors[kNormalTextIndex] = {236, 236, 224, 255};
        palette.colors[kHighlightTextIndex] = {255, 196, 112, 255};
        palette.colors[kOwnNameIndex] = {140, 220, 255, 255};
        palette.colors[kMarkedNameIndex] = {170, 240, 150, 255};
    }
    return palette;
}

EpfFrameSpec DrawSampleInterfaceFrame(const SampleInterfaceSet& set, std::uint32_t frame) {
    Canvas c = CanvasFor(set, frame);
    const std::uint32_t ramp = RampOf(set.epf);
    switch (set.picture) {
        case SampleUiPicture::PanelPage:
            DrawFramedPicture(c, set, ramp, Title::Corner);
            DrawSetDecorations(c, set.epf, ramp);
            break;
        case SampleUiPicture::Dialog:
            DrawFramedPicture(c, set, ramp, Title::Band);
            DrawSetDecorations(c, set.epf, ramp);
            break;
        case SampleUiPicture::StatusBlock:
            DrawFramedPicture(c, set, ramp, Title::None);
            DrawSetDecorations(c, set.epf, ramp);
            break;
        case SampleUiPicture::BoardPieces:
            if (frame == 1) {
                c.Rect(0, 0, c.width, c.height, SampleRamp(ramp, 2));
                c.Rect(0, c.height - 1, c.width, 1, SampleRamp(ramp, 5));
                c.Text("Baris", 6, 4, 9, kLightGrey);
            } else {
                DrawFramedPicture(c, set, ramp, frame == 0 ? Title::Band : Title::Foot);
                if (frame == 2) {
                    DrawButtonFace(c, 149, 32, 72, 16, ButtonLabel(46), false);
                    DrawButtonFace(c, 225, 32, 72, 16, ButtonLabel(44), false);
                }
            }
            break;
        case SampleUiPicture::PageButtons:
            DrawPageButton(c, frame);
            break;
        case SampleUiPicture::LookButtons:
            DrawLookButton(c, frame);
            break;
        case SampleUiPicture::ClassIcons:
            DrawClassIcon(c, frame);
            break;
        case SampleUiPicture::Totems:
            DrawEmblem(c, TotemColour(frame), frame < 4 ? std::to_string(frame) : "-",
                       "TOTEM " + std::to_string(frame));
            break;
        case SampleUiPicture::Nations:
            DrawEmblem(c, SampleRamp(ramp + frame * 9, 4), std::to_string(frame), "KERAJAAN " + std::to_string(frame));
            break;
        case SampleUiPicture::Bars:
            DrawBars(c, frame);
            break;
        case SampleUiPicture::IndicatorIcons:
            DrawIndicatorIcon(c, frame);
            break;
        case SampleUiPicture::Clock:
            DrawClock(c);
            break;
        case SampleUiPicture::BigDigits:
            DrawBigDigit(c, frame);
            break;
        case SampleUiPicture::Envelope:
            DrawEnvelope(c, frame);
            return Cropped(c);
        case SampleUiPicture::Parcel:
            DrawParcel(c, frame);
            return Cropped(c);
        case SampleUiPicture::ChatBands:
            DrawChatBand(c, frame);
            break;
        case SampleUiPicture::Buttons:
            DrawButtonFrame(c, frame);
            break;
        case SampleUiPicture::FrameTiles:
            DrawFrameTile(c, frame);
            break;
        case SampleUiPicture::Cursor:
            DrawCursorFrame(c, frame);
            break;
        case SampleUiPicture::ScrollParts:
            DrawScrollPart(c, frame);
            break;
        case SampleUiPicture::RadioButtons:
            DrawRing(c, 0, 0, frame == 1);
            break;
        case SampleUiPicture::WorldMap:
            DrawWorldMap(c, set);
            break;
        case SampleUiPicture::Title:
            DrawTitle(c, set);
            break;
        case SampleUiPicture::MenuEntries:
            DrawMenuEntry(c, frame);
            break;
        case SampleUiPicture::Loading:
            DrawLoading(c, set);
            break;
        case SampleUiPicture::StoryPages:
            DrawStoryPage(c, frame);
            break;
        case SampleUiPicture::Stars:
            DrawStar(c, frame);
            break;
        case SampleUiPicture::MapPins:
            DrawMapPin(c, frame);
            break;
        case SampleUiPicture::Transfer:
            DrawTransferFrame(c, frame);
            break;
        case SampleUiPicture::Symbols:
            DrawSymbol(c, frame);
            return Cropped(c);
        case SampleUiPicture::Badges:
            DrawBadge(c, set, frame);
            break;
    }
    return set.width == 0 ? OwnSize(c) : WholeCanvas(c);
}

// ---------------------------------------------------------------------------------------------------------------
// Page pictures.

namespace {

constexpr std::uint32_t kPanelInk = Argb(255, 236, 190);
constexpr std::uint32_t kPanelEdge = Argb(214, 168, 74);

void DrawPageBackground(ArgbCanvas& page, std::string_view name) {
    page.FillGradient(0, 0, 704, 480, Argb(24, 20, 46), Argb(120, 62, 60));
    page.FillEllipse(180, 520, 300, 140, Argb(20, 26, 30));
    page.FillEllipse(560, 540, 300, 150, Argb(14, 18, 22));
    page.Text(name, 692, 462, 11, Argb(255, 255, 255, 160), TextAlign::Right);
}

// The client writes the description texts from the panel's top-left corner, so its label keeps to the bottom
// right.
void LabelledBox(ArgbCanvas& page, int x, int y, int w, int h, std::string_view label) {
    page.FillRect(x, y, w, h, Argb(40, 24, 12, 200));
    page.Outline(x, y, w, h, kPanelEdge);
    if (!label.empty()) page.Text(label, x + w - 5, y + h - 16, 11, kPanelInk, TextAlign::Right);
}

// A text field of the new-character form: pale, as the client writes into it in dark brown.
void FieldBox(ArgbCanvas& page, int x, int y, int w, int h) {
    page.FillRect(x, y, w, h, Argb(246, 230, 190));
    page.Outline(x, y, w, h, kPanelEdge);
}

void DrawTitlePage(ArgbCanvas& page) {
    DrawPageBackground(page, "LOGIN_TITLE");
    page.Text("TAVRI", 352, 70, 96, Argb(240, 200, 90), TextAlign::Centre, StampFace::Bold);
    page.Text("Classic", 352, 182, 30, Argb(255, 240, 210), TextAlign::Centre);
    static constexpr std::string_view kEntries[6] = {"Karakter baru", "Lanjutkan", "Ganti kata sandi",
                                                     "Legenda",       "Staf",      "Keluar"};
    for (int i = 0; i < 6; ++i) {
        const int y = 290 + 27 * i;
        page.FillRect(511, y, 140, 24, Argb(60, 32, 14, 220));
        page.Outline(511, y, 140, 24, kPanelEdge);
        page.Text(kEntries[i], 581, y + 4, 13, kPanelInk, TextAlign::Centre, StampFace::Bold);
    }
}

// The version patch is cut from the part of this picture under (567, 173, 39, 17) of the frame.
void DrawVersionPatch(ArgbCanvas& page) {
    page.FillRect(567, 173, 39, 17, Argb(30, 110, 50));
    page.Outline(567, 173, 39, 17, Argb(230, 255, 230));
    page.Text("PATCH", 586, 175, 9, Argb(255, 255, 255), TextAlign::Centre, StampFace::Bold);
}

void DrawNewCharacterPage(ArgbCanvas& page) {
    DrawPageBackground(page, "LOGIN_NEW");
    page.Text("KARAKTER BARU", 352, 40, 28, Argb(240, 200, 90), TextAlign::Centre, StampFace::Bold);
    static constexpr std::string_view kFields[3] = {"Nama", "Kata sandi", "Ulangi sandi"};
    for (int i = 0; i < 3; ++i) {
        const int y = 121 + 37 * i;
        page.Text(kFields[i], 150, y + 3, 12, kPanelInk, TextAlign::Right);
        FieldBox(page, 160, y, 180, 20);
    }
    // Choices: the client draws a ring around the chosen one.
    page.FillEllipse(508, 115, 16, 16, Argb(60, 90, 160));
    page.Text("Laki-laki", 532, 108, 12, kPanelInk);
    page.FillEllipse(508, 227, 16, 16, Argb(160, 60, 110));
    page.Text("Perempuan", 532, 220, 12, kPanelInk);
    for (int nation = 0; nation < 2; ++nation) {
        const int x = 176 + 60 * nation;
        page.FillEllipse(x, 274, 25, 25, nation == 0 ? Argb(150, 40, 40) : Argb(40, 90, 150));
        page.Text("K" + std::to_string(nation + 1), x, 266, 14, kPanelInk, TextAlign::Centre, StampFace::Bold);
    }
    static constexpr std::uint32_t kTotems[4] = {Argb(200, 60, 30), Argb(230, 230, 230), Argb(30, 70, 40),
                                                 Argb(40, 80, 200)};
    static constexpr int kTotemX[4] = {414, 471, 529, 586};
    for (int totem = 0; totem < 4; ++totem) {
        page.FillEllipse(kTotemX[totem], 273, 24, 24, kTotems[totem]);
        page.Text("T" + std::to_string(totem), kTotemX[totem], 265, 14, Argb(20, 20, 20), TextAlign::Centre,
                  StampFace::Bold);
    }
    static constexpr int kFaceX[4] = {420, 475, 530, 585};
    for (const int x : kFaceX) page.FillEllipse(x, 164, 22, 29, Argb(30, 20, 12, 200));
    page.Text("Wajah", 388, 158, 11, kPanelInk, TextAlign::Right);
    LabelledBox(page, 44, 316, 296, 150, "Kerajaan");
    LabelledBox(page, 368, 316, 296, 150, "Totem");
}

}  // namespace

ArgbImage DrawSampleLoginPage(std::string_view file) {
    if (file == "LOGTEAM1.RGBA") return DrawTeamPage(1);
    if (file == "LOGTEAM2.RGBA") return DrawTeamPage(2);
    if (file == "LOGTEAM3.RGBA") return DrawTeamPage(3);
    if (file == "LOGCLEAR.RGBA") {
        ArgbCanvas page(kSampleVersionPatchWidth, kSampleVersionPatchHeight, 0);
        DrawVersionPatch(page);
        return std::move(page.image);
    }
    ArgbCanvas page(kRgbaPageWidth, kRgbaPageHeight, Argb(0, 0, 0));
    if (file == "LOGNEW.RGBA") {
        DrawNewCharacterPage(page);
    } else {
        DrawTitlePage(page);
    }
    return std::move(page.image);
}

// ---------------------------------------------------------------------------------------------------------------
// Archive entries.

namespace {

bool AddSetFiles(std::string_view archive, std::vector<DatArchiveFile>& files, std::string& error) {
    for (const SampleInterfaceSet& set : kSampleInterfaceSets) {
        if (set.archive != archive) continue;
        std::vector<EpfFrameSpec> frames;
        for (std::uint32_t f = 0; f < set.frames; ++f) frames.push_back(DrawSampleInterfaceFrame(set, f));
        DatArchiveFile epf{std::string(set.epf) + ".EPF", {}};
        if (!WriteEpf(set.width, set.height, frames, epf.bytes, error)) {
            error = epf.name + ": " + error;
            return false;
        }
        files.push_back(std::move(epf));
    }
    // Each palette once, in the archive its sets are read from.
    std::set<std::string_view> palettes;
    for (const InterfaceSetSource& source : kInterfaceImageSets) {
        if (source.archive == archive) palettes.insert(source.pal);
    }
    for (const InterfaceSetSource* source : {&kWorldMapIconSet, &kUserStarSet, &kUserIconSet, &kTransferSet}) {
        if (source->archive == archive) palettes.insert(source->pal);
    }
    for (const std::string_view name : palettes) {
        DatArchiveFile pal{std::string(name) + ".PAL", {}};
        if (!WritePaletteFile({MakeSampleInterfacePalette(name)}, {}, pal.bytes, error)) {
            error = pal.name + ": " + error;
            return false;
        }
        files.push_back(std::move(pal));
    }
    return true;
}

// Three styles of the ten digits (light, gold, green) with a dark ring, through the interface colour table.
std::vector<std::uint8_t> MakeDigitFont() {
    static constexpr std::uint8_t kStyleColours[3] = {kWhite, kGold, kGreen};
    std::array<DigitCell, kDigitCellCount> cells{};
    for (std::size_t cell = 0; cell < 30; ++cell) {
        Canvas c(static_cast<int>(kDigitCellWidth), static_cast<int>(kDigitCellHeight));
        c.Text(std::string(1, static_cast<char>('0' + cell % 10)), 4, 0, 10, kStyleColours[cell / 10], true, -1,
               StampFace::Bold);
        c.Outline();
        std::copy(c.pixels.begin(), c.pixels.end(), cells[cell].begin());
    }
    return WriteDigitFont(cells);
}

bool AddXintFiles(std::vector<DatArchiveFile>& files, std::string& error) {
    files.push_back({"CURSOR.TBL", WriteCursorTable({kSampleCursorFrames, kSampleCursorTicks, kSampleCursorSide,
                                                     kSampleCursorSide})});
    files.push_back({"9X11FONT.BIN", MakeDigitFont()});
    BitmapFontGlyphs glyphs;
    if (!DrawSampleBitmapFontGlyphs(glyphs, error)) return false;
    files.push_back({"KETUL00.EFT", WriteBitmapFont(glyphs)});
    return true;
}

}  // namespace

bool AddSampleInterfaceFiles(std::string_view archive, std::vector<DatArchiveFile>& files, std::string& error) {
    if (archive == kPageArchive) {
        for (const InterfacePageSource& source : kInterfacePages) {
            files.push_back({std::string(source.file), WriteRgbaPage(DrawSampleLoginPage(source.file))});
        }
        return true;
    }
    if (archive != kInterfaceArchive && archive != kGameArchive && archive != kMiscArchive) return true;
    if (!AddSetFiles(archive, files, error)) return false;
    if (archive == kInterfaceArchive) return AddXintFiles(files, error);
    if (archive == kGameArchive) {
        // Str.res holds other strings before the macros; the client finds the list by its first phrase.
        const std::string before("Tavri\0Selamat datang di Tavri\0", 30);
        WordMacroTexts macros;
        std::copy(kDefaultWordMacros.begin(), kDefaultWordMacros.end(), macros.begin());
        files.push_back({"Str.res", WriteWordMacroFile(macros, before)});
    }
    return true;
}
