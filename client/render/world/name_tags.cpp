/*
 * Draws player and NPC names over the map in two passes, with group markers standing in while
 * character names are off. DrawNameTags empties the list in the interface state, AddNameTag
 * refills it with placed and measured names, and a last loop fits them to the view and draws them.
 * The marker and the name of a player exclude each other through IsNameTagHovered. Positions come
 * from the boxes and anchors of the last scene, and bubble_layout has to be filled by
 * DrawSpeechBubbles beforehand, or names would be tested against an older layout.
 */
#include "client/render/world/name_tags.h"

#include <algorithm>
#include <cstdlib>

#include "client/render/text/bitmap_text.h"
#include "client/render/text/outlined_text.h"
#include "client/render/text/text_measure.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/world/view_geometry.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/state/control_options.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/nearest.h"

namespace {

constexpr std::int32_t kNameLift = 62;  // from the anchor up to where the name stands
constexpr std::int32_t kNeighbourLift = 5;
constexpr std::int32_t kTagLeftLimit = 16;
constexpr std::int32_t kTagRightLimit = 484;
constexpr unsigned char kMarkerGlyph = 31;
constexpr std::uint8_t kGroupListKind = 2;  // the own kind while the own name is in the group list
constexpr std::uint8_t kNoMarkerState = 5;

// The seat offset is added so that a rider's name and marker follow the mount, including the UFO's
// bob. Tags, markers and the hover zone share this point and therefore stay aligned.
SDL_Point LabelAnchor(const WorldState& world, std::uint32_t id, std::uint32_t own_id) {
    const SDL_Point position = GetEntityScreenPosition(world, id);
    const SDL_Point seat = GetMountSeatOffset(world, id, own_id);
    return {position.x + seat.x, position.y + seat.y};
}

bool HasNameAbove(const CharacterEntity& character) {
    return character.name_present && !character.name.empty();
}

}  // namespace

std::uint32_t NameTagColour(std::uint8_t marker_kind) {
    switch (marker_kind) {
        case 1:
            return 0xFF4848FFu;  // (255, 72, 72)
        case 2:
            return 0xFF40E0FFu;  // (255, 224, 64)
        case 3:
            return 0xFFFFA060u;  // (96, 160, 255)
        default:
            return kPlainNameColour;
    }
}

void AddNameTag(UiState& ui, const WorldState& world, std::uint32_t own_id, std::uint32_t id, std::string_view name,
                std::uint32_t colour, std::int32_t y_adjustment, bool strip_title) {
    // With titles off, "Sir Anna" becomes "Anna", while a name without a blank stays whole. The
    // cut comes before the empty test, so a name that is nothing but a title and a blank adds no
    // tag.
    if (strip_title && !IsCustomOptionOn(ui, kShowTitles)) {
        const std::size_t blank = name.find(' ');
        if (blank != std::string_view::npos) name.remove_prefix(blank + 1);
    }
    if (name.empty()) return;
    SDL_Rect box;
    // The box itself is not used here; the call only tells whether the last scene drew the entity.
    if (!GetEntityHitBox(world, id, own_id, box)) return;
    const SDL_Point anchor = LabelAnchor(world, id, own_id);

    NameTagList& list = ui.name_tags;
    // Slots past count keep their strings from earlier frames and are overwritten, so the list
    // grows only when every slot is taken. The reference below stays valid because nothing is
    // appended after it is bound.
    if (list.count == list.tags.size()) list.tags.emplace_back();
    NameTag& tag = list.tags[list.count++];
    tag.entity_id = id;
    tag.name.assign(name);
    tag.colour = colour;
    tag.x = anchor.x;
    // An anchor at y 200 gives 138, and 133 with the 5 px lift for a neighbour. The width is
    // measured from the shortened name, which keeps the centring in DrawNameTags right.
    tag.y = anchor.y + y_adjustment - kNameLift;
    tag.width = MeasureGdiText(ui, name);
}

bool IsNameTagHovered(const UiState& ui, const WorldState& world, std::uint32_t own_id, std::uint32_t id) {
    const std::int32_t px = ui.pointer_x, py = ui.pointer_y;
    // A negative coordinate means the pointer is unknown; without this exit it could still match a
    // box that reaches past the left or top edge.
    if (px < 0 || py < 0) return false;
    SDL_Rect box;
    if (!GetEntityHitBox(world, id, own_id, box)) return false;
    // The differences are compared with the size, so the right and bottom edges lie outside: a box
    // at x 10 with width 5 takes 10 to 14.
    if (px >= box.x && px - box.x < box.w && py >= box.y && py - box.y < box.h) return true;
    const SDL_Point anchor = LabelAnchor(world, id, own_id);
    // For an anchor at (100, 200) the zone covers columns 93 to 114 and rows 138 to 153, about the
    // place of the marker, so pointing at the marker swaps it for the name.
    return anchor.x - 7 <= px && px < anchor.x + 15 && anchor.y - kNameLift <= py && py < anchor.y - 46;
}

void DrawGroupMarker(UiState& ui, SDL_Renderer* renderer, const WorldState& world, std::uint32_t own_id,
                     std::uint32_t id, std::uint8_t marker_kind, std::uint8_t state, float scale, float offset_x,
                     float offset_y) {
    if (renderer == nullptr || marker_kind < 1 || marker_kind > 3 || state == kNoMarkerState) return;
    // DrawNameTags adds the name under the same test, so the marker has to give way here or both
    // would be drawn on one spot.
    if (IsNameTagHovered(ui, world, own_id, id)) return;
    SDL_Rect box;
    if (!GetEntityHitBox(world, id, own_id, box)) return;
    std::int32_t advance = 0;
    SDL_Texture* glyph = GetBitmapGlyphTexture(ui, renderer, kMarkerGlyph, advance);
    if (glyph == nullptr) return;

    const SDL_Point anchor = LabelAnchor(world, id, own_id);
    const double s = std::max(static_cast<double>(scale), 1.0);
    // The position is scaled first and the window offset added after, so the offset is in window
    // pixels. With scale 2, offset 0, anchor x 100 and advance 14, the marker starts at 186 and is
    // 30 wide and 32 high.
    const SDL_Rect place{Nearest(s * (anchor.x - advance / 2) + offset_x),
                         Nearest(s * (anchor.y - kNameLift) + offset_y), Nearest(15 * s), Nearest(16 * s)};
    const std::uint32_t colour = NameTagColour(marker_kind);
    SDL_SetTextureScaleMode(glyph, SDL_ScaleModeNearest);
    // The packed colour has red in its lowest byte, so the shifts by 0, 8 and 16 yield red, green
    // and blue in the order SDL expects.
    SDL_SetTextureColorMod(glyph, static_cast<Uint8>(colour), static_cast<Uint8>(colour >> 8),
                           static_cast<Uint8>(colour >> 16));
    SDL_RenderCopy(renderer, glyph, nullptr, &place);
    SDL_SetTextureColorMod(glyph, 255, 255, 255);  // the glyph textures are shared
}

void DrawNameTags(UiState& ui, SDL_Renderer* renderer, const WorldState& world, std::uint32_t own_id, float scale,
                  float offset_x, float offset_y) {
    NameTagList& list = ui.name_tags;
    // Emptied before the early return, so a frame without names leaves no tags from the previous
    // one.
    list.count = 0;
    if (renderer == nullptr || ui.dialog_kind != DialogKind::None || ui.market_open) return;

    const double s = std::max(static_cast<double>(scale), 1.0);
    // Sizes are kept at 1 or more so that rounding cannot produce an empty clip rectangle.
    const SDL_Rect view{Nearest(kNameTagArea.x * s + offset_x), Nearest(kNameTagArea.y * s + offset_y),
                        std::max(Nearest(kNameTagArea.w * s), 1), std::max(Nearest(kNameTagArea.h * s), 1)};
    SDL_RenderSetClipRect(renderer, &view);
    // One slot for each creature and character and one for the own name is the most the loops
    // below can fill, so AddNameTag does not have to grow the list during this call.
    const std::size_t room = world.creatures.size() + world.characters.size() + 1;
    if (list.tags.size() < room) list.tags.resize(room);

    const bool names_on = IsCustomOptionOn(ui, kShowCharacterNames);
    const bool npc_names_on = IsCustomOptionOn(ui, kShowNpcNames);
    const CharacterLook& own_look = world.local.appearance;
    // Membership in the group list overrides the colour kind of the own look, for the marker as
    // well as for the name.
    const std::uint8_t own_kind = IsSelfInGroupList(ui) ? kGroupListKind : own_look.name_colour;
    if (!names_on) {
        DrawGroupMarker(ui, renderer, world, own_id, own_id, own_kind, own_look.state, scale, offset_x, offset_y);
        for (const CharacterEntity& character : world.characters) {
            if (character.id >= kFirstNpcId || !character.name_present) continue;
            DrawGroupMarker(ui, renderer, world, own_id, character.id, character.appearance.name_colour,
                            character.appearance.state, scale, offset_x, offset_y);
        }
    }

    // The buffer lives in the list so that its memory is reused from frame to frame.
    std::string& own_name = list.own_name;
    own_name.clear();
    if (IsCustomOptionOn(ui, kShowTitles) && !ui.own_title.empty()) own_name.append(ui.own_title).push_back(' ');
    own_name.append(ui.player_name);
    if (names_on || IsNameTagHovered(ui, world, own_id, own_id)) {
        AddNameTag(ui, world, own_id, own_id, own_name, NameTagColour(own_kind), 0, true);
    }

    const std::int32_t own_x = world.local.x, own_y = world.local.y;
    for (const CharacterEntity& character : world.characters) {
        if (!HasNameAbove(character)) continue;
        if (IsNpcId(character.id)) {
            // NPC names follow their own option and ignore the pointer, unlike the player names
            // below.
            if (npc_names_on) AddNameTag(ui, world, own_id, character.id, character.name, kNpcNameColour, 0, false);
            continue;
        }
        if (!names_on && !IsNameTagHovered(ui, world, own_id, character.id)) continue;
        // Names of two characters side by side would run into each other on one line. With the own
        // character at (10, 20), one at (11, 20) is raised, while one at (12, 20) or (10, 21) is
        // not.
        const bool beside_own = character.y == own_y && std::abs(character.x - own_x) == 1;
        AddNameTag(ui, world, own_id, character.id, character.name, NameTagColour(character.appearance.name_colour),
                   beside_own ? -kNeighbourLift : 0, true);
    }
    if (npc_names_on) {
        for (const CreatureEntity& creature : world.creatures) {
            if (!IsNpcId(creature.id) || creature.dying) continue;
            AddNameTag(ui, world, own_id, creature.id, creature.name, kNpcNameColour, 0, false);
        }
    }

    for (std::size_t index = 0; index < list.count; ++index) {
        const NameTag& tag = list.tags[index];
        std::int32_t left = tag.x - tag.width / 2;
        // The centred name is pushed back inside the limits: a width of 40 centred on 480 would
        // start at 460 and is moved to 444, and centred on 20 it would start at 0 and is moved to
        // 16.
        if (kTagRightLimit - tag.width < left) {
            left = kTagRightLimit - tag.width;
        } else if (left < kTagLeftLimit) {
            left = kTagLeftLimit;
        }
        const SDL_Rect box{left - 2, tag.y - 2, tag.width + 5, 15};
        // Tested with the shifted position, since moving a name away from the edge can bring it
        // under a bubble. Both rectangles are in unscaled view coordinates; scale and offset are
        // applied only when drawing.
        const bool under_bubble =
            std::any_of(ui.bubble_layout.begin(), ui.bubble_layout.end(),
                        [&](const SDL_Rect& bubble) { return SDL_HasIntersection(&box, &bubble); });
        if (under_bubble) continue;
        DrawOutlinedGdiText(ui, renderer, tag.name, left, tag.y, tag.colour, scale, offset_x, offset_y);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}
