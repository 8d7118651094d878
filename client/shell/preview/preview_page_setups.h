// The set-ups of the character, look and HD pose pages and of the world scene and effect pages. Each takes the
// page (its name, the command line's look options and the live stores) and changes the client only through the
// dispatcher, the world's and the interface's own operations. Only the live mantle page can fail: the
// dispatcher's text is then in `page.error`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/shell/preview/preview_pages_records.h"

// Character, look and HD pose pages.
bool SetUpCharacterReviewPage(PreviewPage& page);
bool SetUpHeadAndPrototypePage(PreviewPage& page);
bool SetUpSalonPage(PreviewPage& page);
bool SetUpWeaponPoseExpressionPage(PreviewPage& page);
bool SetUpMantleLivePage(PreviewPage& page);
bool SetUpProfileSkinAndCrownPage(PreviewPage& page);
bool SetUpEmotionPage(PreviewPage& page);
bool SetUpSalonColourPage(PreviewPage& page);
bool SetUpAppearanceStatePage(PreviewPage& page);
bool SetUpMonsterGridPage(PreviewPage& page);

// World scene and effect pages.
bool SetUpDamagePage(PreviewPage& page);
bool SetUpEffectPage(PreviewPage& page);
bool SetUpVillagerPage(PreviewPage& page);
bool SetUpNpcTabPage(PreviewPage& page);
bool SetUpBlindPage(PreviewPage& page);
// The scene the controls and interaction pages share: seven targets around the local character, the target spell
// in slots 1, 26 and 52, and the extras of the member named by the page.
bool SetUpSharedControlsScene(PreviewPage& page);

// Whether the page's characters walk along with the local character's preview step of a capture.
bool PreviewCharactersWalk(std::string_view page);

// Packets the look pages send, as the dispatcher reads them.
std::vector<std::uint8_t> BuildOwnIdPayload(std::uint32_t id);
std::vector<std::uint8_t> BuildSalonPayload(std::uint32_t id, std::uint16_t face, std::uint16_t hair_colour);
std::vector<std::uint8_t> BuildIdLookColourPayload(std::uint32_t id, std::uint16_t look, std::uint8_t colour);
std::vector<std::uint8_t> BuildMountPayload(std::uint32_t id, std::uint16_t look, std::uint8_t colour);
