// The pre-game pages and the message box drawn over the sample install: each page written to ui-scenes/ for a
// person to look at, with the places the pages must keep checked by comparing pictures of two states (the
// rectangle where they differ) and by probes; the new-character page's own drawing over a plain frame kept as a
// golden.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "client/render/textures/interface_images.h"
#include "client/screens/login/login_screens.h"
#include "client/screens/login/message_box_drawing.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "client/ui/text/message_box.h"
#include "client/ui/text/word_wrap.h"
#include "tests/client/screens/ui_scene_fixture.h"

namespace {

// Each Draw starts from a cleared frame, so one scene can draw many states in turn and two
// captures differ only by what changed in the login state. The tests build on this: they keep one
// picture, change a field, draw again and compare.
struct LoginScene : UiScene {
    // The frame as the frame loop hands it over: cleared, then the page.
    ArgbImage Draw(const LoginScreenState& login) {
        // This colour also serves as the mark of an untouched pixel: later probes compare with
        // Argb(8, 10, 14) to tell whether anything was drawn there. Change it here and those
        // probes must change too.
        scene.Clear({8, 10, 14, 255});
        DrawLoginScreens(ui, Renderer(), login);
        return Capture();
    }
    ArgbImage DrawAndSave(const LoginScreenState& login, std::string_view name) {
        // The returned picture can be dropped because the finished frame stays on the renderer,
        // and Save works from that frame.
        Draw(login);
        return Save(name);
    }
};

// Everything but the page keeps its default value, so a test sets just the fields it is about.
LoginScreenState Page(std::int32_t page) {
    LoginScreenState login;
    login.page = page;
    return login;
}

// The smallest rectangle holding every pixel where two pictures differ; empty when they are the same.
SDL_Rect Differences(const ArgbImage& a, const ArgbImage& b) {
    // The edges start inside out: the first differing pixel pulls all four onto itself, and right
    // stays at -1 if there is none.
    int left = std::numeric_limits<int>::max(), top = left, right = -1, bottom = -1;
    // The loops follow the size of a, and b is read at the same places, so both pictures must have
    // the same size.
    for (int y = 0; y < static_cast<int>(a.height); ++y) {
        for (int x = 0; x < static_cast<int>(a.width); ++x) {
            if (PixelOf(a, x, y) == PixelOf(b, x, y)) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    // Callers test w for 0 to say that two pictures are the same.
    if (right < 0) return {0, 0, 0, 0};
    // Right and bottom are the last differing column and row, hence the + 1: a single pixel at (5,
    // 7) gives {5, 7, 1, 1}.
    return {left, top, right - left + 1, bottom - top + 1};
}

// Comparing field by field makes a failure name the edge that moved. The failure points into this
// helper, so callers with several cases add a trace or run few enough to tell apart.
void ExpectRect(const SDL_Rect& actual, const SDL_Rect& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.w, expected.w);
    EXPECT_EQ(actual.h, expected.h);
}

TEST(LoginScreens, LoadingBarWidthFollowsTheClampedProgress) {
    LoginScene s;
    LoginScreenState login = Page(kLoginPageLoading);
    login.progress = 0.65f;
    s.DrawAndSave(login, "login_page0_loading");
    const std::uint32_t shadow = Argb(117, 63, 29);
    const std::uint32_t light = Argb(232, 176, 88);
    // The full bar is 190 pixels wide from x 255. For 0.65 the product is 123.5 and 123 whole
    // pixels are expected, columns 255 to 377. Progress above 1 is held at 190, while negative
    // progress and NaN give no bar.
    const struct {
        float progress;
        int width;
    } cases[] = {{0.65f, 123}, {1.0f, 190}, {3.0f, 190}, {0.0f, 0}, {-0.5f, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        login.progress = c.progress;
        const ArgbImage picture = s.Draw(login);
        SCOPED_TRACE(c.progress);
        // An empty bar has no lit pixel to probe. The checks below still run for it, and there 255
        // + 0 is the first column, which must stay unlit.
        if (c.width > 0) {
            EXPECT_EQ(PixelOf(picture, 255, 229), light);
            EXPECT_EQ(PixelOf(picture, 255 + c.width - 1, 231), light);
            EXPECT_EQ(PixelOf(picture, 255 + c.width - 1, 237), shadow);
        }
        // These pin the far edges: 255 + width is the first column past the bar, and row 238 is
        // the one just under its last shadow row, 237.
        EXPECT_NE(PixelOf(picture, 255 + c.width, 237), shadow);
        EXPECT_NE(PixelOf(picture, 255 + c.width, 229), light);
        EXPECT_NE(PixelOf(picture, 255 + c.width - 1, 238), shadow);
    }
    // The text is centred under the picture, with its shadow.
    const ArgbImage picture = s.Draw(login);
    // The text is centred on a frame 704 pixels wide, so its left edge is half of what the
    // measured width leaves over. One pixel of the text colour within the first 12 columns is
    // enough, which keeps the check free of glyph shapes.
    const std::int32_t left = (704 - MeasureBitmapText(s.ui, kLoadingText)) / 2;
    bool inked = false;
    for (int y = 277; y < 293; ++y) {
        for (int x = left; x < left + 12; ++x) inked = inked || PixelOf(picture, x, y) == Argb(220, 188, 128);
    }
    EXPECT_TRUE(inked);
}

// An index past the end must draw the nearest valid picture. Each clamp is checked by equal
// pictures, and a neighbouring index that does differ proves that the index has an effect at all.
TEST(LoginScreens, LegendAndStaffPagesClampTheirPictureIndex) {
    LoginScene s;
    LoginScreenState legend = Page(kLoginPageLegend);
    legend.legend_page = 9;
    const ArgbImage nine = s.DrawAndSave(legend, "login_page5_legend");
    legend.legend_page = 4;
    // Index 9 draws the same as 4, so 4 is the last legend picture.
    EXPECT_EQ(Differences(nine, s.Draw(legend)).w, 0);
    legend.legend_page = 3;
    const SDL_Rect changed = Differences(nine, s.Draw(legend));  // only inside the picture
    EXPECT_GT(changed.w, 0);
    EXPECT_GE(changed.x, 32);
    EXPECT_LE(changed.x + changed.w, 32 + 640);
    // Both points lie outside the picture's columns, 32 to 671, and so show the plain surround.
    EXPECT_EQ(PixelOf(nine, 10, 10), Argb(12, 6, 3));
    EXPECT_EQ(PixelOf(nine, 690, 470), Argb(12, 6, 3));

    LoginScreenState staff = Page(kLoginPageStaff);
    // The staff index is held at both ends: -1 draws picture 0 and 70 draws picture 2, the last.
    staff.staff_page = -1;
    const ArgbImage below = s.Draw(staff);
    staff.staff_page = 0;
    EXPECT_EQ(Differences(below, s.DrawAndSave(staff, "login_page6_staff")).w, 0);
    staff.staff_page = 1;
    EXPECT_GT(Differences(below, s.Draw(staff)).w, 0);
    staff.staff_page = 2;
    const ArgbImage last = s.Draw(staff);
    staff.staff_page = 70;
    EXPECT_EQ(Differences(last, s.Draw(staff)).w, 0);
}

TEST(LoginScreens, MenuHighlightsOnlyEntriesZeroToFive) {
    LoginScene s;
    // Page 99 is no known page, so only the parts shared by the pages are drawn. That makes it the
    // background against which the menu's highlight is measured.
    const ArgbImage title = s.DrawAndSave(Page(99), "login_page99_title_only");
    LoginScreenState menu = Page(kLoginPageMenu);
    EXPECT_GT(Differences(title, s.DrawAndSave(menu, "login_page1_menu")).w, 0);
    // The highlights are 27 rows apart: entry 3 is at 290 + 3 * 27 = 371 and entry 5 at 290 + 5 *
    // 27 = 425. For 6 and -1 the menu must equal the title page pixel for pixel, which also shows
    // that the highlight is all the menu page adds to it.
    const struct {
        std::int32_t entry;
        SDL_Rect box;
    } cases[] = {{0, {511, 290, 140, 24}},
                 {3, {511, 371, 140, 24}},
                 {5, {511, 425, 140, 24}},
                 {6, {0, 0, 0, 0}},
                 {-1, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        menu.menu_entry = c.entry;
        ExpectRect(Differences(title, s.Draw(menu)), c.box);
    }
    // The title, its patch and the version text show on every page but loading and legend.
    EXPECT_NE(PixelOf(title, 20, 400), Argb(8, 10, 14));
    bool version = false;
    // Any one pixel of the version colour will do, so the check holds whatever digits the version
    // has.
    for (int y = 10; y < 26; ++y) {
        for (int x = 12; x < 40; ++x) version = version || PixelOf(title, x, y) == Argb(64, 144, 255);
    }
    EXPECT_TRUE(version);
}

TEST(LoginScreens, LoginFormShowsStarsForThePasswordAndHidesFocusWhileWaiting) {
    LoginScene s;
    LoginScreenState login = Page(kLoginPageLogin);
    login.field_texts[0] = "Pendekar";
    login.field_texts[1] = "abcde";
    login.focus = 1;
    const ArgbImage focused = s.DrawAndSave(login, "login_page2_login");

    // Another password of the same length draws the same: the text itself never shows.
    login.field_texts[1] = "vwxyz";
    EXPECT_EQ(Differences(focused, s.Draw(login)).w, 0);
    // Five stars from x 336, as the field draws them, then the bar.
    LoginScene stars;
    // The reference is drawn in a second scene holding nothing but the field, so every pixel that
    // is not the clear colour belongs to the stars or the bar.
    stars.scene.Clear({8, 10, 14, 255});
    DrawLoginField(stars.ui, stars.Renderer(), "*****|", 336, 239, false, false);
    const ArgbImage reference = stars.Capture();
    for (int y = 239; y < 255; ++y) {
        for (int x = 336; x < 336 + MeasureBitmapText(s.ui, "*****|"); ++x) {
            // Only inked pixels are compared, since behind the form's field lies the page picture
            // and behind the reference the plain clear colour.
            if (PixelOf(reference, x, y) != Argb(8, 10, 14)) {
                ASSERT_EQ(PixelOf(focused, x, y), PixelOf(reference, x, y)) << x << "," << y;
            }
        }
    }

    login.focus = 0;
    const ArgbImage name_focused = s.Draw(login);
    // Moving the focus removes one bar and adds another, so the rectangle spans both. Neither may
    // lie left of x 336, where the field texts begin.
    const SDL_Rect bar = Differences(focused, name_focused);
    EXPECT_GE(bar.x, 336);  // the name's bar and the password's bar
    login.request_pending = true;
    // While a request is pending, every focus value must draw like the form with nothing focused
    // and no request. Each turn flips both fields for the comparison picture and then sets
    // request_pending again for the next turn.
    for (const std::int32_t focus : {0, 1, 2, 3}) {
        login.focus = focus;
        const ArgbImage waiting = s.Draw(login);
        login.focus = 9;  // nothing focused
        login.request_pending = false;
        EXPECT_EQ(Differences(waiting, s.Draw(login)).w, 0) << focus;
        login.request_pending = true;
    }
    login.request_pending = false;
    login.focus = 9;
    const ArgbImage plain = s.Draw(login);
    login.focus = 2;
    // An exact match with the button's rectangle means the highlight reaches all its edges and
    // touches nothing outside.
    ExpectRect(Differences(plain, s.DrawAndSave(login, "login_page2_ok_focused")), kLoginOkButton);
    login.focus = 3;
    ExpectRect(Differences(plain, s.Draw(login)), kLoginCancelButton);
}

// The graphics choice shows only while offered, on the menu and the login form, inside its two buttons.
TEST(LoginScreens, GraphicsChoiceButtonsWhenOffered) {
    LoginScene s;
    for (const std::int32_t page : {kLoginPageMenu, kLoginPageLogin}) {
        LoginScreenState login = Page(page);
        // Entry 6 on the menu and focus 4 on the form put the keyboard on the Classic button. They
        // are set before the plain picture is taken, so the offer is the only change between the
        // two pictures.
        login.menu_entry = 6;
        login.focus = 4;
        const ArgbImage plain = s.Draw(login);
        login.graphics_choice_offered = true;
        login.graphics_choice = 1;
        const ArgbImage offered = s.DrawAndSave(
            login, page == kLoginPageMenu ? "login_page1_graphics_choice" : "login_page2_graphics_choice");
        // The expected rectangle runs from two pixels left of Classic to the right edge of HD:
        // classic.x - 2 plus the given width comes to hd.x + hd.w. The height gains 4, two rows
        // above and two below.
        const SDL_Rect classic = GetGraphicsChoiceButtonRect(page, 0);
        const SDL_Rect hd = GetGraphicsChoiceButtonRect(page, 1);
        // The keyboard's outline lies two pixels outside the Classic button.
        ExpectRect(Differences(plain, offered),
                   {classic.x - 2, classic.y - 2, hd.x + hd.w - classic.x + 2, classic.h + 4});
        // Only the choice changes now, while the keyboard's outline stays, so the difference must
        // fall within the buttons themselves.
        login.graphics_choice = 0;
        const SDL_Rect chosen = Differences(offered, s.Draw(login));
        EXPECT_GE(chosen.x, classic.x);
        EXPECT_LE(chosen.x + chosen.w, hd.x + hd.w);
    }
    // Other pages must ignore the offer; the password form stands for them here.
    LoginScreenState form = Page(kLoginPagePasswordChange);
    const ArgbImage plain = s.Draw(form);
    form.graphics_choice_offered = true;
    EXPECT_EQ(Differences(plain, s.Draw(form)).w, 0);
}

TEST(LoginScreens, MaskedFieldsOfAnyLengthDrawOnlyStars) {
    LoginScene s;
    // A million characters starting at x 600 run far off the right edge. The 200 plain stars run
    // off it as well, so both fill the visible part alike and the end of the text, with any bar
    // there, is out of sight.
    const std::string huge(1 << 20, 'p');
    s.scene.Clear({8, 10, 14, 255});
    DrawLoginField(s.ui, s.Renderer(), huge, 600, 20, true, true);
    const ArgbImage masked = s.Capture();
    s.scene.Clear({8, 10, 14, 255});
    DrawLoginField(s.ui, s.Renderer(), std::string(200, '*'), 600, 20, false, false);
    EXPECT_EQ(Differences(masked, s.Capture()).w, 0);
}

TEST(LoginScreens, PasswordChangeForm) {
    LoginScene s;
    LoginScreenState login = Page(kLoginPagePasswordChange);
    login.field_texts = {"Pendekar", "lama", "baru1", "baru1"};
    login.focus = 3;
    const ArgbImage picture = s.DrawAndSave(login, "login_page3_password");
    // The old password is swapped for another of four characters; an equal picture shows that its
    // text is masked.
    login.field_texts[1] = "xxxx";
    EXPECT_EQ(Differences(picture, s.Draw(login)).w, 0);
    login.focus = 9;
    // Focus 9 selects nothing, so the one difference is the bar in the fourth field. It must stand
    // right after five stars, one for each character of "baru1", within the field's 16 rows.
    const SDL_Rect bar = Differences(picture, s.Draw(login));
    EXPECT_GE(bar.y, 264);
    EXPECT_LE(bar.y + bar.h, 264 + 16);
    EXPECT_GE(bar.x, 321 + MeasureBitmapText(s.ui, "*****"));
    EXPECT_LE(bar.x + bar.w, 321 + MeasureBitmapText(s.ui, "*****|"));
}

// A pixel inside each of the four halos' places, one row above the centre where the fill is brightest.
bool HaloAt(const ArgbImage& page, const ArgbImage& without, std::int32_t x) {
    // Comparing with the bare page rather than with a fixed colour lets the check work over any
    // page picture.
    return PixelOf(page, x, 154) != PixelOf(without, x, 154);
}

TEST(LoginScreens, NewCharacterPageRingsHaloAndTexts) {
    LoginScene s;
    // The page picture alone, to tell what the page draws over it.
    s.scene.Clear({8, 10, 14, 255});
    // Null rectangles stretch the whole picture over the whole frame.
    SDL_RenderCopy(s.Renderer(), GetRgbaImageTexture(s.ui, s.Renderer(), "LOGIN_NEW"), nullptr, nullptr);
    const ArgbImage bare = s.Capture();

    LoginScreenState login = Page(kLoginPageNewCharacter);
    login.field_texts = {"Pendekar", "abc", "abc", ""};
    s.DrawAndSave(login, "login_page4_new_character");
    // The expected places follow from the distance of face from first, wrapped round count and
    // held at the last slot. Face 1 with first 100 of 102 is 3 steps on, slot 3 at x 585. Face 3
    // with first 5 of 6 is 4 steps on and is held at slot 3. Face 40 is held there too, and a
    // count of 0 gives the first slot, x 420.
    const struct {
        std::int32_t face, first, count, x;
    } halos[] = {{1, 100, 102, 585}, {5, 3, 102, 530}, {2, 0, 102, 530}, {0, 0, 6, 420},
                 {40, 0, 102, 585},  {3, 5, 6, 585},   {7, 7, 0, 420}};
    for (const auto& c : halos) {
        SCOPED_TRACE(c.face);
        login.face = c.face;
        login.first_face = c.first;
        login.face_count = c.count;
        const ArgbImage picture = s.Draw(login);
        // All four slots are probed each time, so a halo in a second place fails as well as a
        // missing one.
        for (const std::int32_t x : kFaceSlotX) EXPECT_EQ(HaloAt(picture, bare, x), x == c.x) << x;
    }

    login.totem = 7;
    const ArgbImage seven = s.Draw(login);
    login.totem = 3;
    // Totem 7 draws like 3, the last one.
    EXPECT_EQ(Differences(seven, s.Draw(login)).w, 0);
    login.totem = 0;
    const ArgbImage zero = s.Draw(login);
    // Rings of radius 27 to 29: the outer right edge of totem 3's ring, none round totem 0 there.
    EXPECT_NE(PixelOf(seven, 586 + 28, 273), PixelOf(bare, 586 + 28, 273));
    // Probing 28 pixels right of a centre hits the middle of a ring's line. Each pair of checks
    // shows the ring at the chosen place and not at another.
    EXPECT_EQ(PixelOf(zero, 586 + 28, 273), PixelOf(bare, 586 + 28, 273));
    EXPECT_NE(PixelOf(zero, 414 + 28, 273), PixelOf(bare, 414 + 28, 273));
    // The gender and nation rings.
    EXPECT_NE(PixelOf(zero, 508 + 20, 115), PixelOf(bare, 508 + 20, 115));
    EXPECT_EQ(PixelOf(zero, 508 + 20, 227), PixelOf(bare, 508 + 20, 227));
    EXPECT_NE(PixelOf(zero, 176 + 29, 274), PixelOf(bare, 176 + 29, 274));
    EXPECT_EQ(PixelOf(zero, 236 + 29, 274), PixelOf(bare, 236 + 29, 274));
    // Gender 1 moves the ring from row 115 down to 227, and nation 2 from centre x 176 to 236.
    login.gender = 1;
    login.nation = 2;
    const ArgbImage other = s.Draw(login);
    EXPECT_NE(PixelOf(other, 508 + 20, 227), PixelOf(bare, 508 + 20, 227));
    EXPECT_NE(PixelOf(other, 236 + 29, 274), PixelOf(bare, 236 + 29, 274));

    login.head_study = true;
    login.new_cosmetics = true;
    login.hair = 2;
    login.crown = 17;
    login.motion = 4;
    login.direction = 3;
    const ArgbImage study = s.DrawAndSave(login, "login_page4_head_study");
    // The first and last probes are opposite corners in the same edge colour, the middle one the
    // fill two pixels inside. Rows are 21 pixels apart, so the last probe is the bottom of the
    // fifth: 323 + 84 + 19 = 426.
    EXPECT_EQ(PixelOf(study, 50, 323), Argb(219, 174, 91));
    EXPECT_EQ(PixelOf(study, 52, 325), Argb(92, 49, 17));
    EXPECT_EQ(PixelOf(study, 329, 323 + 21 * 4 + 19), Argb(219, 174, 91));
    login.new_cosmetics = false;
    login.crown = 0;
    s.DrawAndSave(login, "login_page4_head_study_classic");
}

TEST(LoginScreens, NewCharacterGoldenOverAPlainFrame) {
    LoginScene s;
    // This must come before the first draw. Without the named pictures the golden does not depend
    // on the art of the sample install.
    s.ui.image_cache.named_images.clear();  // only what the page draws itself
    LoginScreenState login = Page(kLoginPageNewCharacter);
    login.field_texts = {"Pendekar", "rahasia", "rahasia", ""};
    login.focus = 1;
    // Gender, nation and totem are moved off their first choices, so the golden records rings at
    // places that need an index.
    login.gender = 1;
    login.nation = 2;
    login.totem = 2;
    login.face = 4;
    login.first_face = 2;
    ExpectGoldenPicture(s.Draw(login), "login_new_character");
}

TEST(LoginScreens, VersionPatchIsCutFromAPictureOfAnySize) {
    LoginScene s;
    // 800x100: the part under the patch's place is (644, 36, 45, 4).
    ArgbImage patch;
    patch.width = 800;
    patch.height = 100;
    patch.pixels.assign(800 * 100, Argb(0, 0, 200));
    // The source rectangle is the patch's place scaled from the 704x480 frame and widened to whole
    // pixels. Across, 567 * 800 / 704 is 644.3 and 606 * 800 / 704 is 688.6, giving 644 to 689;
    // down, 173 * 100 / 480 is 36.04 and 190 * 100 / 480 is 39.6, giving 36 to 40.
    for (int y = 36; y < 40; ++y) {
        for (int x = 644; x < 689; ++x) patch.pixels[static_cast<std::size_t>(y) * 800 + x] = Argb(200, 0, 0);
    }
    NamedImage& page = s.ui.image_cache.named_images["LOGIN_VERSION_PATCH"];
    // The pixels are replaced while no texture has been made from this entry; the assert stops the
    // test if one already exists.
    ASSERT_EQ(page.texture, nullptr);
    page.image = std::move(patch);
    const ArgbImage picture = s.Draw(Page(kLoginPageMenu));
    for (int y = 173; y < 190; ++y) {
        // Every pixel must be pure red: a cut one pixel too wide, or blending at the edge, would
        // let the blue in.
        for (int x = 567; x < 606; ++x) ASSERT_EQ(PixelOf(picture, x, y), Argb(200, 0, 0)) << x << "," << y;
    }
    EXPECT_NE(PixelOf(picture, 566, 180), Argb(200, 0, 0));
    EXPECT_NE(PixelOf(picture, 606, 180), Argb(200, 0, 0));
}

TEST(WordWrap, DescriptionParagraphsAndLongWords) {
    LoginScene s;
    const std::string wide(60, 'W');
    ASSERT_GT(MeasureBitmapText(s.ui, wide), 280);
    // Empty paragraphs keep their line and runs of blanks and tabs shrink to one blank. An empty
    // text gives one empty line, whereas a text of nothing but blanks gives none.
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"Satu\n\nDua", {"Satu", "", "Dua"}},
        {"  \t ", {}},
        {"", {""}},
        {"a  b\tc", {"a b c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapDescriptionText(s.ui, c.text), c.lines) << c.text;
    // Lines fill up to 280 pixels and no further.
    for (const std::string_view text : kTotemDescriptions) {
        const std::vector<std::string> lines = WrapDescriptionText(s.ui, text);
        ASSERT_GT(lines.size(), 1u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(MeasureBitmapText(s.ui, lines[i]), 280);
            if (i + 1 < lines.size()) {
                // The first word of the next line must not have fitted on this one, which proves
                // that lines are filled greedily. If the next line is a single word, find returns
                // npos and substr takes all of it.
                const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                EXPECT_GT(MeasureBitmapText(s.ui, lines[i] + " " + next), 280);
            }
        }
    }
}

// Words wider than the line (a server's message of 255 bytes without a blank, a long address) are broken before
// the first byte that does not fit, on lines of their own; what follows the last piece may join it. Nothing is lost
// and no line grows wider than the width.
TEST(WordWrap, AWordWiderThanTheLineIsBroken) {
    LoginScene s;
    const std::string wide(60, 'W');
    const std::string block(255, 'M');
    const std::string address = "Hubungi https://tavri-classic.invalid/bantuan/akun/pemulihan?kode=7f3a9c2e41b0d8 ya";
    std::string mixed;  // two-byte characters measure nothing in the bitmap font and are never cut
    for (int i = 0; i < 60; ++i) mixed += "W\xC3\xA9";
    // Width 1 is the extreme case, where a visible glyph cannot fit and must still be placed, or
    // wrapping would never move on.
    for (const std::int32_t width : {220, 280, 40, 1}) {
        for (const std::string& text : {"x " + wide + " y", block, address, mixed}) {
            std::vector<std::string> lines;
            // The largest size_t as the line limit means no limit, so no text is cut off at the
            // end.
            WrapWords(s.ui, text, width, std::numeric_limits<std::size_t>::max(), lines);
            ASSERT_FALSE(lines.empty());
            std::string joined;
            for (const std::string& line : lines) {
                // A glyph wider than the whole line still takes a line of its own.
                if (line.size() > 1) {
                    EXPECT_LE(MeasureBitmapText(s.ui, line), width) << width << " " << line;
                }
                EXPECT_FALSE(line.empty());
                // In UTF-8 a byte of the form 10xxxxxx continues a character. A line starting with
                // one, such as 0xA9 here, would mean the break fell between the two bytes.
                EXPECT_NE(static_cast<unsigned char>(line.front()) & 0xC0, 0x80) << "a character cut: " << line;
                joined += line;
            }
            std::string unbroken = text;
            // A line break takes the place of a blank, so blanks are dropped on both sides; all
            // other bytes must come back in order.
            std::erase(unbroken, ' ');
            std::erase(joined, ' ');
            EXPECT_EQ(joined, unbroken) << width << " " << text;
        }
    }
    std::vector<std::string> lines;
    WrapWords(s.ui, "x " + wide + " y", 280, std::numeric_limits<std::size_t>::max(), lines);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "x");
    std::string pieces;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        pieces += lines[i];
        // Every piece but the last is as long as fits.
        if (i + 1 < lines.size()) {
            // The word is all W, so the next character of any piece is known: adding one W must
            // overflow the line.
            EXPECT_GT(MeasureBitmapText(s.ui, lines[i] + "W"), 280);
        }
    }
    // The blank before y survives only if y joined the last piece; on a line of its own it would
    // be lost and the texts would differ.
    EXPECT_EQ(pieces, wide + " y");
}

// A word that fits a 220-pixel line alone but never beside another.
std::string HalfLineWord(const UiState& ui) {
    // Growth stops at the first width above 110, half of 220, so two copies side by side are
    // already too wide. The word must still fit alone, which the rectangle test asserts.
    std::string word = "M";
    while (MeasureBitmapText(ui, word) <= 110) word += 'M';
    return word;
}

// Joined with single blanks and none at the ends. With a HalfLineWord each word takes its own
// line, so count is the number of lines asked for.
std::string Words(const std::string& word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + word;
    return text;
}

TEST(MessageBox, RectangleFollowsTheLinesAndTheDraggedPlace) {
    LoginScene s;
    const std::string word = HalfLineWord(s.ui);
    ASSERT_LE(MeasureBitmapText(s.ui, word), 220);
    // Heights follow 66 + 14 per line with a minimum of 96: three lines give 108, seven give 164,
    // and one line or none gives 96. Nine lines are cut to seven. A coordinate of -1 centres that
    // axis alone, as in (480 - 108) / 2 = 186; others are held inside the frame, so x 600 becomes
    // 704 - 256 = 448.
    const struct {
        std::string text;
        std::int32_t x, y;
        SDL_Rect box;
        std::size_t lines;
    } cases[] = {
        {"Kata sandi salah.", -1, -1, {224, 192, 256, 96}, 1},
        {Words(word, 3), -1, -1, {224, 186, 256, 108}, 3},
        {Words(word, 9), -1, -1, {224, 158, 256, 164}, 7},
        {"Kata sandi salah.", 600, -1, {448, 192, 256, 96}, 1},
        {"Kata sandi salah.", 10, 450, {10, 384, 256, 96}, 1},
        {Words(word, 9), 0, 400, {0, 316, 256, 164}, 7},
        {" \n ", -1, -1, {224, 192, 256, 96}, 0},
    };
    for (const auto& c : cases) {
        LoginScreenState login;
        login.message_text = c.text;
        login.message_x = c.x;
        login.message_y = c.y;
        // The stale entry shows that the list is replaced, not added to; the blank text must leave
        // it empty.
        std::vector<std::string> lines{"old"};
        ExpectRect(WrapMessageBoxText(s.ui, login, lines), c.box);
        EXPECT_EQ(lines.size(), c.lines) << c.text;
    }
    // The button keeps 16 pixels to the box's right edge and 10 to its bottom: 480 - 16 - 76 = 388
    // and 288 - 10 - 22 = 256.
    ExpectRect(GetMessageBoxOkButton({224, 192, 256, 96}), {388, 256, 76, 22});
}

TEST(MessageBox, DrawsTheFrameSevenLinesAndTheHighlightedOk) {
    LoginScene s;
    const std::string word = HalfLineWord(s.ui);
    LoginScreenState login = Page(kLoginPageLogin);
    login.focus = 1;
    login.message_text = "Nama atau kata sandi salah. Periksa lagi lalu coba masuk sekali lagi, ya.";
    s.Draw(login);
    // The box is drawn over the finished page without clearing, so it must come after Draw.
    DrawMessageBox(s.ui, s.Renderer(), login);
    const ArgbImage three = s.Save("login_page2_message_box");
    std::vector<std::string> lines;
    const SDL_Rect box = WrapMessageBoxText(s.ui, login, lines);
    EXPECT_EQ(lines.size(), 3u);
    const SDL_Rect ok = GetMessageBoxOkButton(box);
    EXPECT_EQ(PixelOf(three, ok.x + 3, ok.y + ok.h - 3), Argb(148, 162, 206));  // the OK's face
    EXPECT_EQ(PixelOf(three, ok.x - 3, ok.y - 3), Argb(58, 61, 67));            // highlighted

    const auto inked = [&](const ArgbImage& picture, const SDL_Rect& at, int line) {
        for (int y = at.y + 22 + 14 * line; y < at.y + 22 + 14 * line + 14; ++y) {
            for (int x = at.x + 20; x < at.x + 200; ++x) {
                if (PixelOf(picture, x, y) == Argb(49, 24, 12)) return true;
            }
        }
        return false;
    };
    login.message_text = Words(word, 9);
    s.Clear();
    DrawMessageBox(s.ui, s.Renderer(), login);
    const ArgbImage nine = s.Save("message_box_nine_lines");
    const SDL_Rect tall = WrapMessageBoxText(s.ui, login);
    EXPECT_TRUE(inked(nine, tall, 6));
    EXPECT_FALSE(inked(nine, tall, 7));

    // Blanks alone still open a box of the smallest height with its OK button, just without text.
    // An empty message, at the end of this test, draws nothing.
    login.message_text = " \n\t ";
    s.Clear();
    DrawMessageBox(s.ui, s.Renderer(), login);
    const ArgbImage blank = s.Capture();
    EXPECT_FALSE(inked(blank, {224, 192, 256, 96}, 0));
    EXPECT_EQ(PixelOf(blank, 388 + 3, 256 + 22 - 3), Argb(148, 162, 206));

    // A login result of 255 bytes without a blank, and a real server's long address, stay inside the box.
    int unbroken = 0;
    for (const std::string& text :
         {std::string(255, 'W'),
          std::string("Server dipindah. Baca https://tavri-classic.invalid/pengumuman/2024/pemindahan-"
                      "server-utama-ke-pusat-data-baru?sumber=login&bahasa=id untuk rinciannya.")}) {
        login.message_text = text;
        s.Clear();
        // Taken before the box is drawn, so the difference below holds everything the box put on
        // the frame, text that spills over included.
        const ArgbImage empty = s.Capture();
        DrawMessageBox(s.ui, s.Renderer(), login);
        const ArgbImage drawn = s.Save("message_box_long_word_" + std::to_string(++unbroken));
        const SDL_Rect around = WrapMessageBoxText(s.ui, login, lines);
        const SDL_Rect changed = Differences(empty, drawn);
        EXPECT_TRUE(changed.x >= around.x && changed.y >= around.y && changed.x + changed.w <= around.x + around.w &&
                    changed.y + changed.h <= around.y + around.h)
            << text;
        for (const std::string& line : lines) EXPECT_LE(MeasureBitmapText(s.ui, line), 220) << line;
        EXPECT_GT(lines.size(), 1u);
    }

    login.message_text.clear();
    s.Clear();
    const ArgbImage cleared = s.Capture();
    DrawMessageBox(s.ui, s.Renderer(), login);
    EXPECT_EQ(Differences(cleared, s.Capture()).w, 0);
}

}  // namespace
