/*
 * Paints the staff credit pages from a small table of headings, role names and sky colours.
 * DrawTeamPage picks one entry and paints strictly from back to front: sky, hills, parchment card,
 * then the lettering. The layout is the same for each page; only the table entry and the footer's
 * number differ.
 */
#include "tools/datakit/team_pages.h"

#include <string>

#include "tools/datakit/argb_canvas.h"

namespace {

struct TeamPage {
    const char* heading;
    std::uint32_t sky_top;
    std::uint32_t sky_bottom;
    const char* roles[4];
};

constexpr TeamPage kPages[kTeamPages] = {
    {"Pemrograman",
     Argb(20, 24, 60),
     Argb(90, 50, 110),
     {"Klien permainan", "Server uji", "Alat data", "Pemasang & patcher"}},
    {"Grafis & Suara",
     Argb(16, 46, 40),
     Argb(60, 120, 90),
     {"Antarmuka", "Peta & ubin", "Karakter & efek", "Musik & suara"}},
    {"Dunia & Komunitas", Argb(60, 24, 16), Argb(170, 90, 50), {"Cerita", "Peta dunia", "Pengujian", "Para pemain"}},
};

constexpr std::uint32_t kParchment = Argb(236, 214, 170);
constexpr std::uint32_t kPageInk = Argb(58, 34, 16);
constexpr std::uint32_t kGold = Argb(214, 168, 74);

}  // namespace

ArgbImage DrawTeamPage(int index) {
    // Page numbers start at 1 while the table starts at 0, so this must settle the index before
    // the lookup.
    if (index < 1 || index > kTeamPages) index = 1;
    const TeamPage& page = kPages[index - 1];
    ArgbCanvas canvas(704, 480, Argb(0, 0, 0));
    canvas.FillGradient(0, 0, 704, 480, page.sky_top, page.sky_bottom);
    // Hills along the bottom, one ridge behind the other.
    canvas.FillEllipse(150, 520, 260, 120, Argb(24, 30, 34));
    canvas.FillEllipse(560, 540, 300, 140, Argb(16, 20, 24));

    // The card's shadow: the same size, 6 pixels right and down, and painted first so that the
    // card covers the rest of it.
    canvas.FillRect(122, 56, 460, 368, Argb(0, 0, 0, 90));
    canvas.FillRect(116, 50, 460, 368, kParchment);
    canvas.Outline(116, 50, 460, 368, kGold, 4);
    canvas.Outline(124, 58, 444, 352, kPageInk);

    // 346 is the middle of the card, 116 + 460 / 2.
    canvas.Text("TIM TAVRI", 346, 72, 40, kPageInk, TextAlign::Centre, StampFace::Bold);
    canvas.Text(page.heading, 346, 124, 22, Argb(120, 60, 20), TextAlign::Centre, StampFace::Bold);
    canvas.FillRect(186, 158, 320, 2, kGold);
    for (int i = 0; i < 4; ++i) {
        const std::int32_t y = 178 + 52 * i;
        canvas.Text(page.roles[i], 346, y, 18, kPageInk, TextAlign::Centre, StampFace::Bold);
        canvas.Text("Tim Tavri Classic", 346, y + 24, 15, Argb(96, 70, 40), TextAlign::Centre);
    }
    const std::string footer = "LOGIN_TEAM" + std::to_string(index) + "   " + std::to_string(index) + " / 3";
    canvas.Text(footer, 560, 392, 13, Argb(96, 70, 40), TextAlign::Right);
    // A member of a local is not moved implicitly on return, so without the move the pixels would
    // be copied.
    return std::move(canvas.image);
}
