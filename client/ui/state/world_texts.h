// The texts of the game world that this client words itself: names and descriptions that the interface shows
// but that neither the server nor the data files carry. They are Indonesian like every interface text, and ASCII,
// so the bitmap font can draw them. Every screen, preview page and test takes them from here, so a nation or a
// totem is called the same everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Nations 1..3 at index nation - 1: new characters choose between the first two; the user list names all three.
extern const std::array<std::string_view, 3> kNationNames;
// Totems 0..3.
extern const std::array<std::string_view, 4> kTotemNames;
// One paragraph each for the new-character page: nations 1 and 2 (index nation - 1) and totems 0..3.
extern const std::array<std::string_view, 2> kNationDescriptions;
extern const std::array<std::string_view, 4> kTotemDescriptions;

// Sellers of the market preview's six sample listings, in the samples' order: one word of letters each, the
// way a player's name looks.
extern const std::array<std::string_view, 6> kMarketSampleSellers;

// The players of the offline demos: the self-test's user list (in its row order) and the senders and some
// subjects of the mailbox preview.
extern const std::array<std::string_view, 22> kSampleUserListNames;

// Places the sample pages name: three towns (the minimap's warps, the world map, the user list), a camp and a
// province of the world map.
extern const std::array<std::string_view, 3> kSampleTownNames;
extern const std::string_view kSampleCampName;
extern const std::string_view kSampleProvinceName;

// The notice of an ingredient that leaves the item mix because the server took its item out of its slot or put
// another there (what the mix would send is what its window lists): this text, the item's name and a full stop.
extern const std::string_view kMixIngredientLeftText;

// Empty outside the ranges above.
std::string_view GetNationName(std::int32_t nation);
std::string_view GetTotemName(std::int32_t totem);
std::string_view GetNationDescription(std::int32_t nation);
std::string_view GetTotemDescription(std::int32_t totem);

// The self-test's words for an expression whose request does not carry the server's expression code; the line is
// "ekspresi " + the expression's letter + these words.
extern const std::string_view kEmoteCodeMismatchText;

// The self-test's failure lines about the NPC dialogs that this client words itself (each follows
// "SELF-TEST FAILED: "): the text input without its footer, the text input that does not open, its wrong answer,
// the buy list with the long NPC look, and the buy and sell answers.
extern const std::string_view kNpcInputWithoutFooterRefusedText;
extern const std::string_view kNpcInputNotOpenedText;
extern const std::string_view kNpcInputAnswerWrongText;
extern const std::string_view kLongBuyListRefusedText;
extern const std::string_view kBuyAnswerMismatchText;
extern const std::string_view kSellAnswerMismatchText;

// The self-test's line for a map-region request 0x05 whose frame is not the one the map server reads.
extern const std::string_view kRegionRequestMismatchText;

// The self-test's report when the attribute block of a status packet did not set the totem it carried: this text,
// then the totem's name and a full stop.
extern const std::string_view kStatusTotemNotSetText;
