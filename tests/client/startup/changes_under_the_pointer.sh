#!/usr/bin/env bash
# What a double click and the item mix send when the server changes what lies under them, played with the mouse on a
# real X server (Xvfb) against the test server. SDL's double-click time is stretched (SDL_MOUSE_DOUBLE_CLICK_TIME)
# so that a packet the server sends on its own schedule comes between the two presses of one double click, as it may
# within the usual half second. A shop's buy list replaced between the presses ("Jimat Naga" for 9,000,000 in the
# pressed row): the second press buys nothing, and a third, on the row as it now shows, buys the dragon charm. Item a
# replaced between the presses ("Gulungan Kutukan" for "Ramuan Merah"): the second press uses nothing, a third uses
# what a now holds. A shop's sell list of slots a and b when the server puts "Gulungan Kutukan" into a after the
# list came: the row still shows Ramuan Merah, and neither a double click on it nor Enter sells anything; the notice
# log says so. The item mix with Pedang Kayu (b) and Jubah Pengembara (d) when the server takes b away: the
# window lists Jubah Pengembara alone in its first row, the notice log says why, and OK sends d alone. Screenshots
# are kept for a person to look at.
# usage: changes_under_the_pointer.sh <client> <test server> <sample install> <screenshot folder>
set -euo pipefail
source "$(dirname "$0")/game_window_run.sh" tavri-changes-under-the-pointer "$@"
export SDL_MOUSE_DOUBLE_CLICK_TIME=60000

text8() { printf '%02X %s' "${#1}" "$(hex "$1")"; }
# A row of a buy list: icon, colour, price, name, no detail.
buy_row() { printf '%04X 00 %08X %s 00 ' "$1" "$2" "$(text8 "$3")"; }
# 0x2F form 4 (a buy list) of the guard, with the short header and its rows.
buy_list() {
  local text="Pilih barangmu."
  printf '04 02 C0000013 000000000000000000 %04X %s 0000 %04X %s' "${#text}" "$(hex "$text")" "$1" "$2"
}
rows=""
for i in 1 2 3 4 5; do rows+=$(buy_row $((0xC000 + 100 + i)) $((100 * i)) "Barang $i"); done
replaced=$(buy_row $((0xC000 + 140)) 9000000 "Jimat Naga")
for i in 2 3 4 5; do replaced+=$(buy_row $((0xC000 + 100 + i)) $((100 * i)) "Barang $i"); done

world=$sample_world
printf '%s\nafter_login = wait 3000\nafter_login = raw 2F %s\nafter_login = wait 6000\nafter_login = raw 2F %s\n' \
  "$world" "$(buy_list 5 "$rows")" "$(buy_list 5 "$replaced")" >"$work/shop.script"
printf '%s\nafter_login = wait 6000\nafter_login = raw 0F 01 0071 00 %s\n' "$world" "$(text8 "Gulungan Kutukan")" \
  >"$work/item.script"
printf '%s\nafter_login = wait 12000\nafter_login = raw 10 02 00\n' "$world" >"$work/mix.script"
sell_text="Jual apa?"
printf '%s\nafter_login = wait 3000\nafter_login = raw 2F 05 04 C0000013 000000000000000000 %04X %s 0000 02 01 02\n' \
  "$world" "${#sell_text}" "$(hex "$sell_text")" >"$work/sell.script"
printf 'after_login = wait 3000\nafter_login = raw 0F 01 0071 00 %s\n' "$(text8 "Gulungan Kutukan")" >>"$work/sell.script"

# No request of the kind reached the server within a second and a half.
none_received() {
  sleep 1.5
  if grep -q "recv $1" "$work/server.log"; then fail "$2: $(grep "recv $1" "$work/server.log")"; fi
}

# The buy list's first row (dialog 434x371 in the middle of the frame, rows of 24 pixels from dialog y 139).
shop_row=(230 205)
start_server --script "$work/shop.script"
start_logged_in
await_log "send 0x2F"
sleep 0.5
click "${shop_row[@]}"
await_log "send 0x2F" 2
sleep 0.5
shot shop-list-replaced-between-the-presses.png
click "${shop_row[@]}"
none_received 0x39 "the second press bought what the server put under it"
click "${shop_row[@]}"
await_log "recv 0x39"
grep -q "recv 0x39 len=[0-9]* payload=02 02 C0 00 00 13 00 $(text8 "Jimat Naga")\$" "$work/server.log" ||
  fail "the next double click did not buy the row it showed: $(grep 'recv 0x39' "$work/server.log")"
end_client
stop_server

# Item a on the Items page.
item_a=(560 67)
start_server --script "$work/item.script"
start_logged_in
await_log "send 0x0F" 17
sleep 0.5
click "${item_a[@]}"
await_log "send 0x0F" 18
sleep 0.5
shot item-replaced-between-the-presses.png
click "${item_a[@]}"
none_received 0x1C "the second press used the item the server put under it"
click "${item_a[@]}"
await_log "recv 0x1C"
grep -q "recv 0x1C len=[0-9]* payload=01\$" "$work/server.log" ||
  fail "the next double click did not use slot a: $(grep 'recv 0x1C' "$work/server.log")"
end_client
stop_server

# The sell list's first row (dialog 314x356 in the middle of the frame, rows of 24 pixels from dialog y 141).
sell_row=(290 212)
start_server --script "$work/sell.script"
start_logged_in
await_log "send 0x2F"
sleep 0.5
click "${sell_row[@]}"
await_log "send 0x0F" 18
sleep 0.5
click "${sell_row[@]}"
click "${sell_row[@]}"
keys Return
none_received 0x39 "the sell list sold what the server put into the slot after the list came"
shot sell-row-whose-item-was-replaced.png
end_client
stop_server

# The mix window (446x274 over the map view): TAMBAH, the picker's rows (24 pixels from picker y 61) and its TAMBAH,
# the window's OK.
mix_add=(127 336)
picker_add=(206 335)
mix_ok=(265 336)
start_server --script "$work/mix.script"
start_logged_in
keys shift+i
click "${mix_add[@]}"
click 206 $((174 + 24))  # Pedang Kayu, b, the second pickable item
click "${picker_add[@]}"
click "${mix_add[@]}"
click 206 $((174 + 48))  # Jubah Pengembara, d, the third item left to pick
click "${picker_add[@]}"
sleep 0.5
shot mix-before-the-removal.png
await_log "send 0x10"
sleep 0.5
shot mix-after-the-removal.png
grep -q "recv 0x6B" "$work/server.log" && fail "a mix went out before OK"
click "${mix_ok[@]}"
await_log "recv 0x6B"
grep -q "recv 0x6B len=[0-9]* payload=01 04 01\$" "$work/server.log" ||
  fail "OK did not send the one row the window showed: $(grep 'recv 0x6B' "$work/server.log")"
end_client
stop_server
echo "PASS"
