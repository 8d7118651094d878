#!/usr/bin/env bash
# Dialogs the server opens while the player works, played with the keyboard on a real X server (Xvfb) against the
# test server. The server's pop-up arrives while a chat line is typed: the typing goes on into the line (g and b
# open nothing), Esc closes the pop-up first, and Enter then sends the whole line. In a second session the sample
# player starts an exchange and the server opens an NPC menu over it: the exchange's cancel goes out, and the
# server's answer (the exchange's end) leaves the menu shown, so that Esc answers the NPC. A third session types the
# group invite's and the chat line's hot keys and then a text that starts with the key's own character: the
# invitation names the whole name, the line goes out as typed. The next writes a mail (recipient, title, body) and
# the server's pop-up comes over it: the letters typed on ask the server for nothing, Esc closes the pop-up, the mail
# is back as it was and is sent whole. Two more sessions play the exchange with a server that answers late or not at
# all: an exchange whose OK and cancel went unanswered leaves the next one unlocked (its OK goes out), and the
# server's answer to the cancel of an exchange that a new one replaced leaves the new one open, so that Esc cancels
# it with its own partner. Then a chat line with its caret inside, the mailbox from the server over it and a mail the
# player writes there, the server's pop-up over the mail: a letter and Enter under the pop-up send no line, Esc in
# the mail keeps it, and the line takes the next letter at its own caret once the mail is gone. Last, the partner's
# item arrives while an amount is typed: the amount stays, and Enter offers it. Screenshots, and the exchange frames
# of the server's log, are kept for a person to look at.
# usage: server_dialogs.sh <client> <test server> <sample install> <screenshot folder>
set -euo pipefail
source "$(dirname "$0")/game_window_run.sh" tavri-server-dialogs "$@"

world=$sample_world
printf '%s\nafter_login = wait 3000\nafter_login = popup\n' "$world" >"$work/popup.script"
printf '%s\nafter_login = wait 2000\nafter_login = exchange_start\nafter_login = wait 1500\nafter_login = npc_menu\n' \
  "$world" >"$work/exchange.script"
printf '%s\n' "$world" >"$work/plain.script"
printf '%s\nafter_login = wait 9000\nafter_login = popup\n' "$world" >"$work/mail.script"
# Bayu (8197) is not the sample player: the server leaves the steps of his exchange unanswered.
printf '%s\nafter_login = wait 2000\nafter_login = exchange_start 8197 Bayu\nafter_login = wait 4000\nafter_login = exchange_start\n' \
  "$world" >"$work/unanswered.script"
printf '%s\nafter_login = wait 2000\nafter_login = exchange_start\nafter_login = wait 1500\nafter_login = exchange_start 8197 Bayu\n' \
  "$world" >"$work/replaced.script"
# The mailbox (an empty one) over the line the player types, then the server's pop-up over the mail written there.
printf '%s\nafter_login = wait 4000\nafter_login = raw 31 04030000055375726174 00\nafter_login = wait 8000\nafter_login = popup\n' \
  "$world" >"$work/mail_over_line.script"
# The partner's item ("Pedang") while the player types an amount.
printf '%s\nafter_login = wait 2000\nafter_login = exchange_start\nafter_login = wait 6000\nafter_login = raw 42 020100C0100006 50656461 6E67\n' \
  "$world" >"$work/partners_item.script"

exchange_frames() { grep "0x42\|0x4A\|exchange" "$work/server.log" | cut -c1-160 >"$shots/$1" || true; }

# A chat line under the server's pop-up.
start_server --script "$work/popup.script"
start_logged_in
keys apostrophe
type_text "halo semua, ini baru set"
await_log "send 0x0A"
sleep 0.5
type_text "engah, gabung ke bang"
shot server-popup-over-chat-line.png
grep -q "recv 0x0E" "$work/server.log" && fail "a chat line went out before Enter"
grep -q "recv 0x2E\|recv 0x3B" "$work/server.log" && fail "a typed letter asked for something"
keys Escape
sleep 0.3
shot chat-line-after-the-popup.png
keys Return
line="halo semua, ini baru setengah, gabung ke bang"
await_log "recv 0x0E"
grep -q "recv 0x0E len=[0-9]* payload=00 [0-9A-F][0-9A-F] $(hex "$line") 00" "$work/server.log" ||
  fail "the chat line did not go out whole: $(grep 'recv 0x0E' "$work/server.log")"
end_client
stop_server

# An NPC menu from the server over an exchange.
start_server --script "$work/exchange.script"
start_logged_in
await_log "send 0x42"
sleep 0.5
shot exchange-from-the-sample-player.png
await_log "send 0x2F"
await_log "exchange cancelled"
sleep 0.5
shot npc-menu-after-the-exchange-end.png
keys Escape
await_log "recv 0x39"
end_client
stop_server
# The group invite's hot key, then a name that starts with its letter.
start_server --script "$work/plain.script"
start_logged_in
keys g
type_text gita
keys Return
await_log "recv 0x2E"
grep -q "recv 0x2E len=[0-9]* payload=04 $(hex gita)\$" "$work/server.log" ||
  fail "the invitation did not name gita: $(grep 'recv 0x2E' "$work/server.log")"
keys apostrophe
type_text "'halo'"
keys Return
await_log "recv 0x0E"
grep -q "recv 0x0E len=[0-9]* payload=00 [0-9A-F][0-9A-F] $(hex "'halo'") 00" "$work/server.log" ||
  fail "the chat line did not go out as typed: $(grep 'recv 0x0E' "$work/server.log")"
end_client
stop_server

# A mail under the server's pop-up.
start_server --script "$work/mail.script"
start_logged_in
keys m
await_log "send 0x31"
keys Tab Tab Return
type_text ana
keys Return
type_text Salam
keys Return
type_text "Apa kabar"
grep -q "send 0x0A" "$work/server.log" && fail "the pop-up came before the mail was written"
shot mail-before-the-popup.png
await_log "send 0x0A"
sleep 0.5
type_text " sampai jumpa"
shot server-popup-over-the-mail.png
[[ $(grep -c "recv 0x3B" "$work/server.log") -eq 1 ]] || fail "a letter typed under the pop-up asked the server for something"
keys Escape
sleep 0.3
shot mail-after-the-popup.png
keys Tab Return
await_log "recv 0x3B" 2
grep "recv 0x3B" "$work/server.log" | tail -n 1 | grep -q "payload=06 00 00 03 $(hex ana) 05 $(hex Salam) 00 09 $(hex "Apa kabar") 00\$" ||
  fail "the mail did not go out whole: $(grep 'recv 0x3B' "$work/server.log" | tail -n 1)"
end_client
stop_server

# The OK and the cancel of Bayu's exchange go unanswered; the sample player's exchange then opens unlocked, and its
# focused OK (Enter) goes out and completes it.
start_server --script "$work/unanswered.script"
start_logged_in
await_log "send 0x42"
sleep 0.5
keys Return
await_log "recv 0x4A len=[0-9]* payload=05 00 00 20 05"
keys Escape
await_log "recv 0x4A len=[0-9]* payload=04 00 00 20 05"
await_log "send 0x42" 2
sleep 0.5
shot exchange-after-an-unanswered-one.png
keys Return
await_log "exchange confirmed and completed"
sleep 0.5
shot exchange-after-an-unanswered-one-completed.png
exchange_frames exchange-after-an-unanswered-one.log
end_client
stop_server

# Bayu's exchange replaces the sample player's: its cancel goes out, and the server's answer (the end) leaves Bayu's
# window open; Esc then cancels it with Bayu.
start_server --script "$work/replaced.script"
start_logged_in
await_log "send 0x42" 2
await_log "exchange cancelled"
sleep 0.5
shot exchange-after-the-answer-to-the-one-it-replaced.png
keys Escape
await_log "recv 0x4A len=[0-9]* payload=04 00 00 20 05"
exchange_frames exchange-after-the-answer-to-the-one-it-replaced.log
end_client
stop_server
# A line with its caret after "ha", then the mailbox from the server over it and a mail the player writes there (the
# mouse presses Write: the keys are the line's); the server's pop-up covers the mail. A letter and Enter then send no
# line and ask for nothing; Esc in the mail keeps it alive (a letter goes into it); BATAL and Esc on the mailbox give
# the line back, which takes the next letter at its own caret.
start_server --script "$work/mail_over_line.script"
start_logged_in
keys apostrophe
type_text halo
keys Left Left
await_log "send 0x31"
sleep 0.5
click 251 379  # Write
type_text Sarinah
await_log "send 0x0A"
sleep 0.5
type_text x
keys Return
sleep 0.3
shot mail-over-a-line-after-the-popup.png
grep -q "recv 0x0E\|recv 0x3B" "$work/server.log" && fail "a key under the pop-up sent the line or asked for something"
keys Escape
type_text b
sleep 0.3
shot mail-over-a-line-after-esc.png
grep -q "recv 0x3B" "$work/server.log" && fail "a letter after Esc in the mail asked for the boards"
click 364 379  # BATAL
keys Escape
type_text x
keys Return
await_log "recv 0x0E"
grep -q "recv 0x0E len=[0-9]* payload=00 [0-9A-F][0-9A-F] $(hex haxlo) 00" "$work/server.log" ||
  fail "the line did not keep its caret: $(grep 'recv 0x0E' "$work/server.log")"
end_client
stop_server

# TAMBAH, the red potion, 5, and the partner's item comes: the amount stays open with its 5, and Enter offers it.
start_server --script "$work/partners_item.script"
start_logged_in
await_log "send 0x42"
sleep 0.5
keys Tab Return Down Return
type_text 5
await_log "send 0x42" 2
sleep 0.5
shot exchange-amount-after-the-partners-item.png
keys Return
await_log "exchange offer of slot 1 x5"
end_client
stop_server
echo "typing under the server's pop-up reached the chat line whole; the NPC menu over an exchange outlived the exchange's end; g then gita invited gita; the mail outlived the pop-up and went out whole; an exchange opened unlocked after an unanswered one, and outlived the answer to the one it replaced; a line kept its caret and its keys under a mail and the pop-up over it, Esc kept the mail; the partner's item left the amount being typed: OK"
