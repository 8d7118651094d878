/*
 * Paints one pre-game page per call into a fixed 704x480 layout, reading a const LoginScreenState
 * and changing none of it. DrawLoginScreens is the dispatcher: the loading and legend pages paint
 * alone and return, while the others are layered over the title picture, its version patch and the
 * version text. Later draws land on top of earlier ones, so the order of calls inside a page is
 * part of the layout. The renderer's blend mode is shared state: helpers that need translucency
 * switch blending on and set it back to none when they finish.
 */
#include "client/screens/login/login_screens.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/interface_images.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "client/ui/text/word_wrap.h"

namespace {

constexpr std::int32_t kLoginFrameWidth = 704;
constexpr std::int32_t kLoginFrameHeight = 480;
constexpr SDL_Rect kWholeFrame{0, 0, kLoginFrameWidth, kLoginFrameHeight};
constexpr std::string_view kTitlePage = "LOGIN_TITLE";
constexpr std::string_view kVersionPatchPage = "LOGIN_VERSION_PATCH";

// Bitmap-text colours keep red in the low byte and alpha in the high one.
constexpr std::uint32_t TextColour(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xFF000000u | b << 16 | g << 8 | r;
}

// Worked through TextColour, 220, 188, 128 packs to 0xFF80BCDC: blue 0x80 sits above green 0xBC,
// which sits above red 0xDC. The SDL_Color constants further down list their channels as r, g, b,
// a instead, so values cannot be copied between the two forms as one number.
constexpr std::uint32_t kLoadingTextColour = TextColour(220, 188, 128);
constexpr std::uint32_t kVersionColour = TextColour(64, 144, 255);
constexpr std::uint32_t kFieldColour = TextColour(58, 28, 12);
constexpr std::uint32_t kStudyRowColour = TextColour(255, 222, 154);
constexpr std::uint32_t kPanelTextColour = TextColour(244, 220, 166);

constexpr SDL_Color kHighlightFill{255, 218, 112, 48};
constexpr SDL_Color kHighlightOuter{255, 229, 135, 230};
constexpr SDL_Color kHighlightInner{112, 50, 10, 220};
constexpr SDL_Color kBarShadow{117, 63, 29, 255};
constexpr SDL_Color kBarLight{232, 176, 88, 255};
constexpr SDL_Color kLegendBackground{12, 6, 3, 255};
constexpr SDL_Color kStudyRowFill{92, 49, 17, 255};
constexpr SDL_Color kStudyRowEdge{219, 174, 91, 255};
constexpr SDL_Color kGraphicsButtonFill{40, 20, 8, 200};
constexpr SDL_Color kRingColours[3] = {{92, 38, 8, 245}, {255, 221, 105, 245}, {255, 221, 105, 125}};
constexpr SDL_Color kHaloOutlines[4] = {
    {65, 28, 8, 235}, {190, 112, 35, 245}, {255, 226, 134, 245}, {255, 250, 219, 210}};

// Page 0.
constexpr SDL_Rect kLoadSource{0, 0, 240, 69};
constexpr SDL_Rect kLoadPlace{232, 194, 240, 69};
constexpr std::int32_t kBarX = 255;
constexpr std::int32_t kBarY = 229;
// Width of the bar at full progress; DrawLoadingPage scales it by the clamped progress.
constexpr std::int32_t kBarWidth = 190;
constexpr std::int32_t kLoadingTextY = 277;

// Title, version patch and version text.
constexpr SDL_Rect kVersionPatchPlace{567, 173, 39, 17};
constexpr std::int32_t kVersionX = 12;
constexpr std::int32_t kVersionY = 10;

// Forms.
constexpr SDL_Rect kLoginFormPlace{210, 146, 284, 187};
constexpr SDL_Rect kPasswordFormPlace{195, 126, 314, 227};
constexpr std::int32_t kLoginFieldX = 336;
constexpr std::int32_t kLoginFieldY[2] = {215, 239};
constexpr std::int32_t kPasswordFieldX = 321;
constexpr std::int32_t kPasswordFieldY[4] = {198, 220, 242, 264};
constexpr std::int32_t kNewFieldX = 165;
constexpr std::int32_t kNewFieldY[3] = {125, 162, 199};
// A star advances at least a pixel, so stars beyond this many lie outside the frame whatever the field's x.
constexpr std::size_t kMostStars = kLoginFrameWidth;

// Legend pictures.
constexpr SDL_Rect kStoryPlace{32, 0, 640, 480};
// Last valid index, not a count: legend frames run from 0 to 4 and staff pages from 0 to 2, and
// both are clamped against these bounds before use.
constexpr std::int32_t kLastLegendPage = 4;
constexpr std::int32_t kLastStaffPage = 2;

// New-character page.
constexpr std::int32_t kGenderX = 508;
constexpr std::int32_t kGenderY[2] = {115, 227};
constexpr std::int32_t kGenderRadius = 19;
constexpr std::int32_t kNationX[2] = {176, 236};
constexpr std::int32_t kNationY = 274;
constexpr std::int32_t kNationRadius = 28;
constexpr std::int32_t kTotemX[4] = {414, 471, 529, 586};
constexpr std::int32_t kTotemY = 273;
constexpr std::int32_t kTotemRadius = 27;
constexpr std::int32_t kHaloHalfHeight = 29;
// A double because it is multiplied by a fractional square root before rounding. The fill's radii,
// 22 by 29, are each one less than those of the outermost outline, 23 by 30, so the fill stays
// within the outlines.
constexpr double kHaloHalfWidth = 22.0;
constexpr std::int32_t kHaloRadiusX = 23;
constexpr std::int32_t kHaloRadiusY = 30;
constexpr SDL_Rect kStudyFirstRow{50, 323, 280, 20};
// One more than the row height of 20, which leaves a one-pixel gap: the five rows start at y 323,
// 344, 365, 386 and 407.
constexpr std::int32_t kStudyRowStep = 21;
constexpr std::int32_t kStudyRows = 5;
constexpr std::int32_t kStudyTextDown = 4;
constexpr std::int32_t kStudyLessX = 61;
constexpr std::int32_t kStudyTextX = 87;
constexpr std::int32_t kStudyMoreX = 309;
constexpr std::int32_t kPreviewLabelX = 50;
constexpr std::int32_t kPreviewLabelY = 302;
constexpr std::int32_t kLeftPanelX = 50;
constexpr std::int32_t kRightPanelX = 374;
constexpr std::int32_t kDescriptionY = 323;
constexpr std::int32_t kDescriptionLineHeight = 16;

// Position is meaning here: `motion` and `direction` index these tables through NameAt, so
// reordering or inserting a name changes which label a stored value shows.
constexpr std::string_view kMotionNames[] = {"Diam", "Jalan", "Pukul", "Senyum", "Ekspresi L", "Spell"};
constexpr std::string_view kDirectionNames[] = {"Otomatis", "Belakang", "Kanan", "Depan", "Kiri"};

// Points of a closed outline of `segments` pieces: index k holds (nearest(cos(2 pi k / n) R),
// nearest(sin(2 pi k / n) R)) for unit R; the caller scales. Worked out once per segment count.
template <int Segments>
struct UnitCircle {
    // The values are kept unrounded, and DrawOutline multiplies by its radius before rounding, so
    // one table serves circles and ellipses of any size. The extra element repeats the starting
    // point, which closes the polyline.
    double cos[Segments + 1];
    double sin[Segments + 1];
    UnitCircle() {
        for (int k = 0; k <= Segments; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / Segments;
            cos[k] = std::cos(angle);
            sin[k] = std::sin(angle);
        }
    }
};

template <int Segments>
const UnitCircle<Segments>& Circle() {
    // A function-local static gives each segment count its own table, built on the first call and
    // shared by later ones, so the sines and cosines are not recomputed on each frame.
    static const UnitCircle<Segments> circle;
    return circle;
}

// std::lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Offsets on
// opposite sides of a centre therefore stay mirror images; a plain cast would pull both towards
// the centre.
std::int32_t Nearest(double value) {
    return static_cast<std::int32_t>(std::lround(value));
}

// An ellipse outline of `Segments` straight pieces starting at (cx + rx, cy).
template <int Segments>
void DrawOutline(SDL_Renderer* renderer, std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry,
                 const SDL_Color& colour) {
    const UnitCircle<Segments>& circle = Circle<Segments>();
    SDL_Point points[Segments + 1];
    points[0] = {cx + rx, cy};
    for (int k = 1; k <= Segments; ++k) {
        // Screen y grows downwards, so the outline runs clockwise from its rightmost point. With
        // 48 segments and both radii 28, k = 6 gives an offset of 19.8, rounded to (20, 20), and k
        // = 12 gives (0, 28), the lowest point.
        points[k] = {cx + Nearest(circle.cos[k] * rx), cy + Nearest(circle.sin[k] * ry)};
    }
    SetDrawColour(renderer, colour);
    SDL_RenderDrawLines(renderer, points, Segments + 1);
}

void CopyPage(UiState& ui, SDL_Renderer* renderer, std::string_view page, const SDL_Rect& place) {
    SDL_Texture* texture = GetRgbaImageTexture(ui, renderer, page);
    // The null source rectangle takes the whole texture, so a page picture of any resolution is
    // stretched to `place`. When there is no texture, whatever was drawn earlier stays visible.
    if (texture != nullptr) SDL_RenderCopy(renderer, texture, nullptr, &place);
}

void DrawLoadingPage(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login) {
    // The bar lies inside the area of this picture, so the picture has to be drawn first.
    if (SDL_Texture* load = GetInterfaceImageTexture(ui, renderer, "LOAD", 0)) {
        SDL_RenderCopy(renderer, load, &kLoadSource, &kLoadPlace);
    }
    // NaN and negative progress show no bar.
    const float progress = login.progress > 0.0f ? std::min(login.progress, 1.0f) : 0.0f;
    // The cast drops the fraction: progress 0.5 gives 95 pixels, and 0.005 gives 0.95, hence 0 and
    // no bar. Progress was capped at 1 above, so the bar cannot grow past 190.
    const auto width = static_cast<std::int32_t>(progress * static_cast<float>(kBarWidth));
    if (width > 0) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        FillRect(renderer, {kBarX, kBarY, width, 9}, kBarShadow);
        // The light strip covers the top three rows of the nine-row bar just filled, leaving the
        // darker colour on the lower six.
        FillRect(renderer, {kBarX, kBarY, width, 3}, kBarLight);
    }
    const std::int32_t text_width = MeasureBitmapText(ui, kLoadingText);
    DrawBitmapText(ui, renderer, kLoadingText, (kLoginFrameWidth - text_width) / 2, kLoadingTextY, kLoadingTextColour,
                   true);
}

void DrawLegendPage(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // The story picture spans x 32 to 671 only. Filling the whole frame first covers the 32-pixel
    // strips on either side, and also the picture's area when it has no texture.
    FillRect(renderer, kWholeFrame, kLegendBackground);
    // Clamping comes before the cast to an unsigned type below; a negative page would otherwise
    // turn into an enormous frame number.
    const std::int32_t frame = std::clamp(login.legend_page, 0, kLastLegendPage);
    DrawInterfaceImage(ui, renderer, "STORY", static_cast<std::uint64_t>(frame), kStoryPlace);
}

// The patch picture may have any size: the part of it that lies under the patch's place in a 704x480 frame,
// scaled to the picture, is copied there.
void DrawVersionPatch(UiState& ui, SDL_Renderer* renderer) {
    SDL_Texture* patch = GetRgbaImageTexture(ui, renderer, kVersionPatchPage);
    int w = 0;
    int h = 0;
    if (patch == nullptr || SDL_QueryTexture(patch, nullptr, nullptr, &w, &h) != 0) return;
    // Widened to 64 bits so that multiplying a picture dimension by a frame coordinate cannot
    // overflow an int.
    const std::int64_t width = w;
    const std::int64_t height = h;
    // Position is rounded down and size is rounded up, so a small picture still yields at least
    // one source pixel each way. A 704x480 picture gives {567, 173, 39, 17}, the place itself; a
    // 1408x960 one gives {1134, 346, 78, 34}.
    const SDL_Rect source{
        static_cast<int>(width * kVersionPatchPlace.x / kLoginFrameWidth),
        static_cast<int>(height * kVersionPatchPlace.y / kLoginFrameHeight),
        static_cast<int>((width * kVersionPatchPlace.w + kLoginFrameWidth - 1) / kLoginFrameWidth),
        static_cast<int>((height * kVersionPatchPlace.h + kLoginFrameHeight - 1) / kLoginFrameHeight)};
    SDL_RenderCopy(renderer, patch, &source, &kVersionPatchPlace);
}

// The caret is hidden while a request is pending, whatever the focus, so the three pages with
// fields share this one test.
bool FieldFocused(const LoginScreenState& login, std::int32_t field) {
    return login.focus == field && !login.request_pending;
}

void DrawLoginForm(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login) {
    DrawInterfaceImage(ui, renderer, "DLGLOGIN", 0, kLoginFormPlace);
    for (std::int32_t field = 0; field < 2; ++field) {
        // Field 0 is shown as typed and field 1 is masked. Both indices double as the `focus`
        // values of the fields.
        DrawLoginField(ui, renderer, login.field_texts[field], kLoginFieldX, kLoginFieldY[field], field > 0,
                       FieldFocused(login, field));
    }
    // Focus continues past the fields: 2 is OK and 3 is Cancel. A pending request suppresses these
    // highlights just as FieldFocused suppresses the caret, so the form shows no focus of its own
    // until the request ends.
    if (login.request_pending) return;
    if (login.focus == 2) DrawLoginHighlightBox(renderer, kLoginOkButton);
    if (login.focus == 3) DrawLoginHighlightBox(renderer, kLoginCancelButton);
}

void DrawPasswordForm(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login) {
    DrawInterfaceImage(ui, renderer, "DLGPASS", 0, kPasswordFormPlace);
    for (std::int32_t field = 0; field < 4; ++field) {
        // Only the first of the four fields is readable; `field > 0` masks the other three.
        DrawLoginField(ui, renderer, login.field_texts[field], kPasswordFieldX, kPasswordFieldY[field], field > 0,
                       FieldFocused(login, field));
    }
}

// The halo behind the chosen face: a soft filled ellipse, brightest in its middle row, and four outlines from dark
// brown outside to pale gold inside.
void DrawFaceHalo(SDL_Renderer* renderer, std::int32_t x) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (std::int32_t i = -kHaloHalfHeight; i <= kHaloHalfHeight; ++i) {
        // The ratio runs from -1 to 1 over the 59 rows, and the ellipse equation turns it into a
        // half-width: 22 in the middle row and 0 in the first and last, which are single pixels.
        // The max keeps a tiny negative rounding error out of the square root.
        const double ratio = static_cast<double>(i) / kHaloHalfHeight;
        const std::int32_t half = Nearest(kHaloHalfWidth * std::sqrt(std::max(1.0 - ratio * ratio, 0.0)));
        // Alpha falls by 3 per row away from the middle, from 141 to 54 at row 29, so it stays
        // well inside a byte. A larger kHaloHalfHeight needs a smaller step, since the value would
        // go negative past 47.
        SDL_SetRenderDrawColor(renderer, 255, 248, 213, static_cast<std::uint8_t>(141 - 3 * std::abs(i)));
        SDL_RenderDrawLine(renderer, x - half, kFaceHaloY + i, x + half, kFaceHaloY + i);
    }
    for (std::int32_t j = 0; j < 4; ++j) {
        // The outlines come after the fill and shrink by one pixel per step, from radii 23 by 30
        // down to 20 by 27, forming a band whose inner edges overlap the fill.
        DrawOutline<64>(renderer, x, kFaceHaloY, kHaloRadiusX - j, kHaloRadiusY - j, kHaloOutlines[j]);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

// The slot of the chosen face among the four shown from `first_face`, counted round the ring of looks.
std::int32_t FaceSlot(const LoginScreenState& login) {
    const std::int64_t count = login.face_count;
    if (count <= 0) return 0;
    // Adding the count before the remainder handles a window that wraps past the last look: with
    // 10 faces, first_face 8 and face 1, (1 - 8 + 10) % 10 is slot 3. The sum is done in 64 bits
    // to avoid overflow.
    const std::int64_t slot = (std::int64_t{login.face} - login.first_face + count) % count;
    // A face outside the visible four is held at the last slot, and a negative remainder at slot
    // 0, so the result can index kFaceSlotX directly.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(slot, 0, 3));
}

// N is deduced from the array, so the upper bound follows the table when names are added. An index
// of -1 gives the first name, and one past the end gives the last.
template <std::size_t N>
std::string_view NameAt(const std::string_view (&names)[N], std::int32_t index) {
    return names[std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(N) - 1)];
}

void DrawHeadStudyRows(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login) {
    std::string rows[kStudyRows];
    rows[0] = login.new_cosmetics ? "Kosmetik New" : "Bawaan Classic";
    // Hair is stored from 0 and shown from 1. The widening to 64 bits lets the largest 32-bit
    // value be incremented without overflow. Without new cosmetics the number is not shown at all.
    rows[1] =
        std::string("Rambut  ") + (login.new_cosmetics ? std::to_string(std::int64_t{login.hair} + 1) : "Classic");
    // Crown 0 means none, so other values are shown as stored, without the shift by one that hair
    // gets.
    rows[2] = std::string("Crown  ") + (login.crown == 0 ? "Tanpa" : std::to_string(login.crown));
    rows[3] = std::string("Gerak  ") + std::string(NameAt(kMotionNames, login.motion));
    rows[4] = std::string("Arah  ") + std::string(NameAt(kDirectionNames, login.direction));
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    for (std::int32_t row = 0; row < kStudyRows; ++row) {
        SDL_Rect box = kStudyFirstRow;
        box.y += kStudyRowStep * row;
        FillRect(renderer, box, kStudyRowFill);
        OutlineRect(renderer, box, kStudyRowEdge);
        const std::int32_t y = box.y + kStudyTextDown;
        DrawBitmapText(ui, renderer, "<", kStudyLessX, y, kStudyRowColour, false);
        DrawBitmapText(ui, renderer, rows[row], kStudyTextX, y, kStudyRowColour, false);
        DrawBitmapText(ui, renderer, ">", kStudyMoreX, y, kStudyRowColour, false);
    }
    DrawBitmapText(ui, renderer, "Preview lokal", kPreviewLabelX, kPreviewLabelY, kPanelTextColour, true);
}

// Description lines from y 323, 16 apart; an empty line keeps its row.
void DrawDescription(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x) {
    const std::vector<std::string> lines = WrapDescriptionText(ui, text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        DrawBitmapText(ui, renderer, lines[i], x, kDescriptionY + kDescriptionLineHeight * static_cast<std::int32_t>(i),
                       kPanelTextColour, true);
    }
}

void DrawNewCharacterPage(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login) {
    // This picture covers the whole frame, including the title and version text drawn before it,
    // so fields, rings and texts have to follow it.
    CopyPage(ui, renderer, "LOGIN_NEW", kWholeFrame);
    for (std::int32_t field = 0; field < 3; ++field) {
        DrawLoginField(ui, renderer, login.field_texts[field], kNewFieldX, kNewFieldY[field], field > 0,
                       FieldFocused(login, field));
    }
    // Clamped once and used twice, for the ring position and for the description, so the two
    // always agree and kTotemX is never indexed out of range.
    const std::int32_t totem = std::clamp(login.totem, 0, 3);
    // Gender 0 picks the upper ring at y 115 and any other value the lower one at y 227, so the
    // index needs no separate range check.
    DrawSelectionRing(renderer, kGenderX, kGenderY[login.gender == 0 ? 0 : 1], kGenderRadius);
    DrawSelectionRing(renderer, kNationX[login.nation == 1 ? 0 : 1], kNationY, kNationRadius);
    DrawSelectionRing(renderer, kTotemX[totem], kTotemY, kTotemRadius);
    DrawFaceHalo(renderer, kFaceSlotX[static_cast<std::size_t>(FaceSlot(login))]);
    // The study rows and the nation description both start at x 50, y 323, so only one of them may
    // be drawn. The totem description has its own panel on the right and is shown either way.
    if (login.head_study) {
        DrawHeadStudyRows(ui, renderer, login);
    } else {
        DrawDescription(ui, renderer, GetNationDescription(login.nation == 2 ? 2 : 1), kLeftPanelX);
    }
    DrawDescription(ui, renderer, GetTotemDescription(totem), kRightPanelX);
}

// The graphics choice, while the run offers it: the Classic and HD buttons on the menu and the login form, the
// profile in effect highlighted and the one the keyboard is on outlined.
void DrawGraphicsChoice(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login) {
    constexpr std::string_view kLabels[2] = {"Classic", "HD"};
    // Keyboard positions continue after each page's own entries: menu entries 0 to 5 and login
    // focus 0 to 3 come first. Menu entry 6 or focus 4 therefore becomes 0 for Classic, and 7 or 5
    // becomes 1 for HD; other results match neither button.
    const std::int32_t keyboard = login.page == kLoginPageMenu ? login.menu_entry - 6 : login.focus - 4;
    for (std::int32_t index = 0; index < 2; ++index) {
        const SDL_Rect box = GetGraphicsChoiceButtonRect(login.page, index);
        // Set again on each pass because the previous button may have left blending off, and this
        // fill has an alpha of 200.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        FillRect(renderer, box, kGraphicsButtonFill);
        OutlineRect(renderer, box, kStudyRowEdge);
        if (login.graphics_choice == index) DrawLoginHighlightBox(renderer, box);
        if (keyboard == index) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            // Two pixels outside the button, so the keyboard outline stays distinct from the
            // highlight, which ends at the button's edge, when both fall on the same button.
            OutlineRect(renderer, {box.x - 2, box.y - 2, box.w + 4, box.h + 4}, kHighlightOuter);
        }
        const std::int32_t width = MeasureBitmapText(ui, kLabels[index]);
        DrawBitmapText(ui, renderer, kLabels[index], box.x + (box.w - width) / 2, box.y + 8, kPanelTextColour, true);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void DrawStaffPage(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login) {
    std::string page = "LOGIN_TEAM";
    // The clamped page becomes one digit: 0 gives LOGIN_TEAM1 and 2 gives LOGIN_TEAM3. This works
    // for single digits only, so raising kLastStaffPage above 8 would need another conversion.
    page += static_cast<char>('1' + std::clamp(login.staff_page, 0, kLastStaffPage));
    CopyPage(ui, renderer, page, kWholeFrame);
}

}  // namespace

void DrawLoginHighlightBox(SDL_Renderer* renderer, const SDL_Rect& box) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    FillRect(renderer, box, kHighlightFill);
    OutlineRect(renderer, box, kHighlightOuter);
    // Moving in by one pixel on each side takes two off the width and height.
    OutlineRect(renderer, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, kHighlightInner);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void DrawSelectionRing(SDL_Renderer* renderer, std::int32_t cx, std::int32_t cy, std::int32_t r) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (std::int32_t ring = 0; ring < 3; ++ring) {
        DrawOutline<48>(renderer, cx, cy, r + ring, r + ring, kRingColours[ring]);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void DrawLoginField(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                    bool masked, bool focused) {
    // The star count comes from the byte length and is capped, so a very long secret does not
    // build an equally long string.
    std::string shown = masked ? std::string(std::min(text.size(), kMostStars), '*') : std::string(text);
    if (focused) shown += '|';
    DrawBitmapText(ui, renderer, shown, x, y, kFieldColour, false);
}

void PrepareLoginScreens(UiState& ui, SDL_Renderer* renderer) {
    if (renderer == nullptr) return;
    // Called for its effect alone; the returned textures are ignored. The names are the same
    // constants DrawLoginScreens and DrawVersionPatch look up, so the two lists must be kept in
    // step.
    for (const std::string_view page : {kTitlePage, kVersionPatchPage}) GetRgbaImageTexture(ui, renderer, page);
}

void DrawLoginScreens(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login) {
    if (renderer == nullptr) return;
    // These two pages return before the title is drawn, and so also bypass the graphics choice at
    // the end.
    if (login.page == kLoginPageLoading) {
        DrawLoadingPage(ui, renderer, login);
        return;
    }
    if (login.page == kLoginPageLegend) {
        DrawLegendPage(ui, renderer, login);
        return;
    }
    CopyPage(ui, renderer, kTitlePage, kWholeFrame);
    // The patch replaces a small area of the title picture, so it must follow the title and
    // precede anything placed over it.
    DrawVersionPatch(ui, renderer);
    DrawBitmapText(ui, renderer, kClientVersionText, kVersionX, kVersionY, kVersionColour, true);
    switch (login.page) {
        case kLoginPageMenu:
            // Entries 6 and 7 can occur here too, but belong to the Classic and HD buttons, so
            // they get no box from this case. Entry 5, the last one in range, is highlighted at y
            // 290 + 27 * 5 = 425.
            if (login.menu_entry >= 0 && login.menu_entry < kLoginMenuEntries) {
                SDL_Rect box = kLoginMenuFirstEntry;
                box.y += kLoginMenuEntryStep * login.menu_entry;
                DrawLoginHighlightBox(renderer, box);
            }
            break;
        case kLoginPageLogin:
            DrawLoginForm(ui, renderer, login);
            break;
        case kLoginPagePasswordChange:
            DrawPasswordForm(ui, renderer, login);
            break;
        case kLoginPageNewCharacter:
            DrawNewCharacterPage(ui, renderer, login);
            break;
        case kLoginPageStaff:
            DrawStaffPage(ui, renderer, login);
            break;
        default:
            break;
    }
    // Drawn after the switch so that the buttons lie over the menu or the form.
    if (login.graphics_choice_offered && (login.page == kLoginPageMenu || login.page == kLoginPageLogin)) {
        DrawGraphicsChoice(ui, renderer, login);
    }
}
