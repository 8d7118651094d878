// The small drawing pieces the market window's live and preview pages share: money and shortened texts, the two
// button styles, the input box, the currency marks, fitted item icons, the sort menu, gradient and panel fills
// and the live window's decorated background. Everything is drawn with rectangle fills and lines (blending on),
// interface text (regular weight, no shadow) and item icons, in logical pixels of the 704x480 frame. Colours are
// 32-bit values with red in the lowest byte, then green, blue and alpha (MarketColour).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/market/market_panel.h"

struct UiState;

// The tabs' and the search page's category buttons' labels, by index.
inline constexpr std::array<std::string_view, 5> kMarketTabLabels{"Cari Item", "Jual Item", "Jualan Saya", "Klaim",
                                                                  "Riwayat"};
inline constexpr std::array<std::string_view, 7> kMarketCategoryLabels{"Semua",   "Senjata", "Tameng", "Armor",
                                                                       "Sub Acc", "Acc",     "Lainnya"};

// "-" for 0, else the decimal digits with "." before every group of three from the right (12500 -> "12.500").
std::string FormatThousands(std::uint64_t number);

// The text when it measures at most `max_width` at `pixel_size`; else its longest start that still fits with
// "..." appended, followed by "...". The cut falls between characters: a byte that does not begin a valid UTF-8
// sequence counts as one character, and a valid sequence is never split.
std::string EllipsizeText(UiState& ui, std::string_view text, std::int32_t max_width, std::int32_t pixel_size);

// One line of market text: regular weight, no shadow.
void DrawMarketText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                    std::uint32_t colour, std::int32_t pixel_size);

// Blended fills and lines in a market colour; lines include both end points.
void FillMarketRect(SDL_Renderer* renderer, const SDL_Rect& rect, std::uint32_t colour);
void OutlineMarketRect(SDL_Renderer* renderer, const SDL_Rect& rect, std::uint32_t colour);
void DrawMarketLine(SDL_Renderer* renderer, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint32_t colour);
// A small "v" of two lines from (x, y) down to (x + half, y + half) and up to (x + 2 half, y).
void DrawMarketDownArrow(SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::int32_t half,
                         std::uint32_t colour);
// The up and down arrows at the ends of the list's scroll bar.
void DrawMarketScrollArrows(SDL_Renderer* renderer, std::uint32_t colour);

// The preview's flat button: shadow, body, edge and top light, the label centred.
void DrawMarketButton(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& rect, std::string_view label, bool selected,
                      std::int32_t pixel_size);

// Rows of a live button `height` pixels high are inset on both sides by this much at row `row`, which rounds its
// corners (a 22-pixel button: rows 0 and 21 by 4, 1 and 20 by 2, 2, 3, 18 and 19 by 1).
std::int32_t LiveMarketButtonInset(std::int32_t height, std::int32_t row);
// The live window's rounded button with a body gradient; hovered and pressed looks come from the panel's mouse
// position and held button, and the label sits one pixel lower while pressed.
void DrawLiveMarketButton(const MarketPanel& panel, UiState& ui, SDL_Renderer* renderer, const SDL_Rect& rect,
                          std::string_view label, bool selected, std::int32_t pixel_size, std::uint32_t accent);

// A sunken input box with its text centred; a focused box has an accent outline and "|" after the text.
void DrawMarketInputBox(const MarketPanel& panel, UiState& ui, SDL_Renderer* renderer, const SDL_Rect& rect,
                        std::string_view text, bool focused, std::uint32_t accent);

// The 8x8 gold coin or the 9x9 cash diamond with its top-left corner at (x, y).
void DrawCurrencyIcon(SDL_Renderer* renderer, std::int32_t x, std::int32_t y, bool cash);

// The item icon of a look in a dye colour, scaled to fit the rectangle (at most 1.5 times) and centred at
// fractional coordinates; nothing when the icon does not exist.
void DrawItemIconFitted(UiState& ui, SDL_Renderer* renderer, std::uint16_t look, const SDL_Rect& rect,
                        std::uint8_t colour);

// Registers a pop-up's rectangle: texts queued before it stay hidden under it, the pop-up's own texts show.
void RegisterMarketPopup(UiState& ui, const SDL_Rect& rect);

// The open sort menu under the sort button: the four orders, the cursor row lit, the chosen order in gold.
void DrawMarketSortMenu(const MarketPanel& panel, SDL_Renderer* renderer, UiState& ui);

// Row i of the rectangle in top + (bottom - top) * i / max(h - 1, 1) for each channel.
void FillVerticalGradient(SDL_Renderer* renderer, const SDL_Rect& rect, std::uint32_t top, std::uint32_t bottom);

// A dark panel with a soft shadow and a gold double edge lit at its top and left.
void DrawShadowedPanel(SDL_Renderer* renderer, const SDL_Rect& rect);

// The live window's background: the shadowed panel, title band, content area, the title ornament and the studs
// in the corners.
void DrawMarketWindowBackground(SDL_Renderer* renderer);
