# orders.awk: is the plain content on standard input a state that some
# order of a contention run's commands gives? The run: each of the
# appenders (-v appenders="p01 p02") appended WHO-000, WHO-001 ... WHO-(N-1)
# (-v appends=N) in turn, and the writer (-v writer=w00, -v writes=M, or
# none) wrote its WHO-NNN texts in turn. With -v complete=1 every command has
# run. Prints why not and exits 1, or exits 0.
#
# Such a state is a head, empty when the file began with an append or else
# the text of a write, then texts after one space each; of each appender a
# run of its texts in its own order without a gap, from its first when no
# write came before. Once complete, the head is the last write and no
# appender lacks its last text.
function fail(why) {
  print "orders: " why ": '" substr(content, 1, 300) "'"
  failed = 1
  exit 1
}
BEGIN { RS = "\001" }
{ content = content $0 }
END {
  if (failed) exit 1
  sub(/\n$/, "", content)
  n = split(content, piece, " ")
  # split drops an empty first field only when the content starts with
  # separators; count them back.
  head = substr(content, 1, 1) == " " ? "" : piece[1]
  first = head == "" ? 1 : 2
  if (head != "" && (writer == "" || head !~ ("^" writer "-[0-9][0-9][0-9]$")))
    fail("head '" head "' is no write")
  split(appenders, list, " ")
  for (i in list) known[list[i]] = 1
  for (i = first; i <= n; i++) {
    text = piece[i]
    if (text !~ /^[a-z0-9]+-[0-9][0-9][0-9]$/) fail("stray text '" text "'")
    who = substr(text, 1, index(text, "-") - 1)
    if (!(who in known)) fail("stray text '" text "'")
    k = substr(text, length(who) + 2) + 0
    if (who in last) {
      if (k != last[who] + 1) fail(who " has " last[who] " then " k)
    } else if (head == "" && k != 0) {
      fail(who " lost its first texts")
    }
    last[who] = k
  }
  if (!complete) exit 0
  if (writer != "" && head != sprintf("%s-%03d", writer, writes - 1))
    fail("head '" head "' is not the last write")
  for (i in list) {
    who = list[i]
    if (!(who in last)) {
      if (head == "") fail(who " lost everything")
    } else if (last[who] != appends - 1) {
      fail(who " lost its last texts")
    }
  }
  exit 0
}
