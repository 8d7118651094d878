#!/usr/bin/env bash
# The lines under the map played with the keyboard and the mouse on a real X server (Xvfb) against the test server,
# the frames on the wire read from the server's log. First a chat line and a mail the player writes in the mailbox
# the server opened: the server ends the connection, the player takes Reconnect and logs in again as the same
# player (on a server started again on the same ports), and both come back, the mail sent whole and the line after
# it. Then, in one session: Teleportasi's answer "u" while the server puts another spell into its slot: Enter casts
# nothing, and the new spell's own question is asked when the player opens that slot; the give amount "500" never
# shows under the drop's question, so Enter drops nothing; a whisper to Sari waits while the player whispers to a
# name double-clicked in the user list, and comes back to Sari with "; n and Alt+X at the quit question leave the
# chat line as it was. Screenshots are kept for a person to look at.
# usage: prompt_lines.sh <client> <test server> <sample install> <screenshot folder>
set -euo pipefail
source "$(dirname "$0")/game_window_run.sh" tavri-prompt-lines "$@"

# A length byte and the text, as the server's packets carry a text.
text_hex() { printf '%02X%s' "${#1}" "$(hex "$1" | tr -d ' ')"; }

world="$sample_world
after_login = spells"
# The mailbox (an empty one) over the line the player types, then the end of the connection.
printf '%s\nafter_login = wait 4000\nafter_login = raw 31 04030000055375726174 00\nafter_login = wait 9000\nafter_login = close\n' \
  "$world" >"$work/lost.script"
printf '%s\n' "$world" >"$work/plain.script"
# Another spell in Teleportasi's slot b, while the player types its answer.
kutuk="0201$(text_hex "Kutuk Diri")$(text_hex "Ketik YA untuk mengorbankan nyawa: ")"
printf '%s\nafter_login = wait 7000\nafter_login = raw 17 %s\n' "$world" "$kutuk" >"$work/spell.script"

received() { grep -c "recv 0x$1" "$work/server.log" || true; }

# A chat line, and a mail written in the mailbox the server opened over it; the server ends the connection.
start_server --script "$work/lost.script"
start_logged_in
keys apostrophe
type_text "halo semua"
await_log "send 0x31"
sleep 0.5
click 251 379  # Write
type_text Sari
keys Return
type_text Salam
keys Return
type_text "Apa kabar"
grep -q "close: script" "$work/server.log" && fail "the connection ended before the mail was written"
shot before-the-connection-ends.png
await_log "close: script"
sleep 1
shot connection-lost.png
# The same ports, served again; Reconnect, and the same player logs in.
kept_ports=(--login-port "$login_port" --map-port "$map_port")
stop_server
mv "$work/server.log" "$work/server-lost.log"
start_server --script "$work/plain.script" "${kept_ports[@]}"
keys Return  # Reconnect
sleep 1
keys Return
log_in_as_ana
await_log "map login of ana"
sleep 1.5
shot texts-after-the-reconnect.png
keys Tab Return  # KIRIM
await_log "recv 0x3B"
grep "recv 0x3B" "$work/server.log" | tail -n 1 | grep -q "payload=06 00 00 04 $(hex Sari) 05 $(hex Salam) 00 09 $(hex "Apa kabar") 00\$" ||
  fail "the mail did not come back whole: $(grep 'recv 0x3B' "$work/server.log" | tail -n 1)"
keys Escape  # the mailbox, over the line
keys Return
await_log "recv 0x0E"
grep -q "recv 0x0E len=[0-9]* payload=00 [0-9A-F][0-9A-F] $(hex "halo semua") 00" "$work/server.log" ||
  fail "the chat line did not come back: $(grep 'recv 0x0E' "$work/server.log")"
end_client
stop_server

# Teleportasi's answer while the server gives its slot to another spell.
start_server --script "$work/spell.script"
start_logged_in
keys shift+z b
type_text u
[[ $(grep -c "send 0x17" "$work/server.log") -eq 3 ]] || fail "the spell changed before the answer was typed"
shot spell-answer-typed.png
await_log "send 0x17" 4
sleep 0.5
shot spell-answer-after-the-slot-changed.png
keys Return
sleep 0.5
[[ $(received 0F) -eq 0 ]] || fail "a cast went out for a spell the question did not name: $(grep 'recv 0x0F' "$work/server.log")"
keys Escape  # the chat line Enter opened
keys shift+z b
sleep 0.3
shot the-new-spells-question.png
type_text YA
keys Return
await_log "recv 0x0F"
grep -q "recv 0x0F len=[0-9]* payload=02 $(hex YA) 00\$" "$work/server.log" ||
  fail "the new spell was not cast with its own answer: $(grep 'recv 0x0F' "$work/server.log")"
end_client
stop_server

start_server --script "$work/plain.script"
start_logged_in
# The give amount, another line in its place (the chat button) and Esc, then the drop's amount: empty.
keys h slash
type_text 500
click 435 380  # the chat button
keys Escape d slash
sleep 0.3
shot drop-amount-after-a-give-amount.png
keys Return
sleep 0.5
[[ $(received 24) -eq 0 ]] || fail "gold was dropped: $(grep 'recv 0x24' "$work/server.log")"
keys Escape
# A whisper to Sari, then a double click on a name of the user list: a message to that name starts empty and goes
# to it; Sari's waits and comes back with ".
keys quotedbl
type_text Sari
keys Return
type_text "pesan rahasia untuk Sari"
click 395 380  # the user list button
await_log "send 0x36"
sleep 0.5
click 74 151 2  # the first name
sleep 0.3
shot whisper-to-a-name-from-the-user-list.png
type_text halo
keys Return
await_log "recv 0x19"
grep "recv 0x19" "$work/server.log" | tail -n 1 | grep -q " 04 $(hex halo)\$" ||
  fail "the whisper to the name from the list was not its own: $(grep 'recv 0x19' "$work/server.log")"
grep -q "$(hex "pesan rahasia")" "$work/server.log" && fail "Sari's message went to another name"
keys quotedbl
sleep 0.3
shot whisper-to-sari-again.png
keys Return
await_log "recv 0x19" 2
grep "recv 0x19" "$work/server.log" | tail -n 1 | grep -q "payload=04 $(hex Sari) 18 $(hex "pesan rahasia untuk Sari")\$" ||
  fail "the whisper to Sari did not come back: $(grep 'recv 0x19' "$work/server.log")"
# The quit question over the chat line: n (from the quit button) and Alt+X's n leave the line as it was.
keys Return
type_text abc
click 471 380  # the quit button
keys n
type_text d
keys alt+x
sleep 0.3
shot quit-question-over-the-line.png
keys n
keys Return
await_log "recv 0x0E"
grep -q "recv 0x0E len=[0-9]* payload=00 [0-9A-F][0-9A-F] $(hex abcd) 00" "$work/server.log" ||
  fail "the quit question's answers typed into the line: $(grep 'recv 0x0E' "$work/server.log")"
end_client
stop_server
echo "the chat line and the mail came back after Reconnect; no cast went out for a spell the question did not name; the drop amount never showed the give amount; the whisper to Sari waited while another name from the user list took the line; n and Alt+X at the quit question typed nothing: OK"
