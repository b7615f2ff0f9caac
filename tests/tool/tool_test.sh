#!/usr/bin/env bash
# tool_test.sh WORK TOOL...: runs zivra-scramble as a user would (TOOL... is
# the command that starts it, e.g. a wine wrapper and the .exe) and checks
# its exit codes, output and files. ZIVRA_VERSION is the version it must
# report. ZIVRA_TOOL_PART names one part to run (the names below), so that
# the parts run side by side; all of them when unset.
set -uo pipefail
work=$1; shift
tool=("$@")
part=${ZIVRA_TOOL_PART:-all}
in_part() { [ "$part" = all ] || [ "$part" = "$1" ]; }
case $part in
  all | commands | codepages | codepage-refusals | file-names | utf8-columns | scan-first | \
  scan-files | scan-threads | scan-template | scan-none | scan-kernels | paths | keys | \
  interrupt | contention) ;;
  *) echo "tool_test.sh: no part $part" >&2; exit 1 ;;
esac
windows=; case "${tool[-1]}" in *.exe) windows=1 ;; esac
rm -rf "$work" && mkdir -p "$work/folder" && cd "$work" || exit 1
failures=0 checks=0

# run EXPECTED_CODE ARGS... ; leaves stdout in $out and stderr in $err
run() {
  local want=$1; shift
  "${tool[@]}" "$@" >out.txt 2>err.txt </dev/null
  code=$?
  out=$(cat out.txt) err=$(cat err.txt) last="$*"
  expect_code "$want" "$*"
}
expect_code() {
  checks=$((checks + 1))
  if [ "$code" != "$1" ]; then
    echo "FAIL: '${2:0:120}' exited $code, expected $1; stderr: $err" >&2
    failures=$((failures + 1))
  fi
}
expect() {  # expect WHAT ACTUAL WANTED
  checks=$((checks + 1))
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: got '$2', expected '$3'" >&2
    failures=$((failures + 1))
  fi
}
expect_error() {  # one clear line on stderr holding TEXT
  expect "stderr of '${last:0:80}' names '$1' ($(head -n1 err.txt))" \
    "$(head -n1 err.txt | grep -c -- "$1")" 1
}

if in_part commands; then
run 0 --version;        expect "--version" "$out" "zivra-scramble ${ZIVRA_VERSION:?}"
run 0 --help;           expect "--help" "$(grep -c '^usage: zivra-scramble show' out.txt)" 1
# Each command's table gives its usage line, its --help and what it takes.
while read -r cmd option; do
  run 0 "$cmd" --help
  expect "$cmd --help: its usage line" "$(grep -c "^usage: zivra-scramble $cmd " out.txt)" 1
  expect "$cmd --help names $option" "$(grep -c -- "^  $option" out.txt)" 1
  expect "--help's usage line of $cmd is the same" "$(grep -F -c -- "$(head -n1 out.txt | cut -c8-)" \
    <("${tool[@]}" --help))" 1
done <<'EOF2'
show --force
write --key
append --codepage
remove --as
key --codepage
recover --format
paths --max-length
EOF2
run 2 key --hex 'c:/a';  expect_error "unknown option --hex"
run 0 key 'c:/a';       expect "key" "$out" "2090096178 0x7C945632"
run 0 key 'C:\A';       expect "key of the same text" "$out" "2090096178 0x7C945632"

run 0 write f.dat Pro
expect "write stores exactly the text's length" "$(stat -c %s f.dat)" 3
expect "write stores the text scrambled" "$(cmp -s f.dat <(printf Pro) || echo scrambled)" scrambled
run 0 show f.dat;       expect "show" "$out" "Pro"
run 0 show --hex f.dat; expect "show --hex" "$out" "50726f"
expect "show --hex ends its line" "$(od -An -tx1 out.txt | tr -d ' \n')" "3530373236660a"
run 0 append f.dat Studio
run 0 show f.dat;       expect "append" "$out" "Pro Studio"
cp f.dat before.dat
run 0 append f.dat Studio
expect "append of a present text says so" "$(grep -c 'already present' out.txt)" 1
expect "append of a present text changes nothing" "$(cmp -s f.dat before.dat && echo same)" same

# remove takes whole entries out, as RemoveScrambled does; the last one
# takes the file.
run 0 write l.dat "Pro Professional Studio Pro"
run 0 remove l.dat Pro
run 0 show l.dat;       expect "remove takes whole entries" "$out" "Professional Studio"
cp l.dat before-remove.dat
run 0 remove l.dat Pro
expect "remove of no entry says so" "$(grep -c 'no such entry' out.txt)" 1
expect "remove of no entry changes nothing" "$(cmp -s l.dat before-remove.dat && echo same)" same
run 2 remove l.dat "Studio ";  expect_error "begins or ends with a space"
run 2 remove l.dat "";         expect_error "begins or ends with a space"
run 2 remove l.dat;            expect_error "takes FILE and TEXT"
run 1 remove folder Pro;       expect_error "is a folder"
run 0 remove missing.dat Pro
expect "remove from a missing file makes none" "$([ -e missing.dat ] || echo none)" none

# A stopped command's whole copy beside its file: the file is the content,
# the copy reads under the file's own path text, and the next write drops it.
run 0 write c.dat "Pro Studio"
cp c.dat c.dat.zvrnew
run 0 write --as c.dat p.dat Pro
mv p.dat c.dat
run 0 show c.dat;       expect "the file in place is the content" "$out" "Pro"
run 0 show --as c.dat c.dat.zvrnew
expect "the copy under the file's path text" "$out" "Pro Studio"
run 0 append c.dat Max
expect "the next write drops the stopped copy" "$([ -e c.dat.zvrnew ] || echo dropped)" dropped
run 0 show c.dat;       expect "and works from the file" "$out" "Pro Max"
rm c.dat
run 1 remove --as 'C:\other.dat' l.dat Studio
expect_error "its content is no text under this path text"
expect "remove under another key leaves the file" "$(cmp -s l.dat before-remove.dat && echo same)" same
run 0 remove --as 'L.DAT' l.dat Studio
run 0 show l.dat;       expect "remove --as keys by the path text" "$out" "Professional"
run 2 remove l.dat $'Professional\tPro'; expect_error "holds a tab, CR or LF"
run 0 remove l.dat Professional
expect "the last entry takes the file" "$([ -e l.dat ] || echo gone)" gone
rm -f before-remove.dat

# A file of only spaces is left as it is by a remove of no entry.
run 0 write sp.dat "   "
cp sp.dat before-spaces.dat
run 0 remove sp.dat Pro
expect "remove of no entry keeps a file of spaces" "$(cmp -s sp.dat before-spaces.dat && echo same)" same
rm -f sp.dat before-spaces.dat

# add adds a whole entry unless it is one, as AddScrambled does.
run 0 add e.dat Pro
run 0 add e.dat Professional
run 0 add e.dat Pro
expect "add of an entry says so" "$(grep -c 'already an entry' out.txt)" 1
run 0 show e.dat;       expect "add takes whole entries" "$out" " Pro Professional"
run 2 add e.dat "Max ";  expect_error "holds a space, tab, CR or LF"
run 2 add e.dat "Zivra Max";  expect_error "holds a space, tab, CR or LF"
run 1 add folder Pro;    expect_error "is a folder"
run 0 show e.dat;       expect "a refused add changes nothing" "$out" " Pro Professional"
rm -f e.dat

# A failure names the system's reason: a file stands where a folder must.
run 1 write f.dat/g.dat x
if [ -n "$windows" ]; then
  expect_error "f.dat/g.dat: cannot be written: [A-Z][^;]*; it is unchanged"
else
  expect_error "f.dat/g.dat: cannot be written: Not a directory; it is unchanged"
fi
run 1 add f.dat/g.dat x; expect_error "cannot be written: "
# Wine gives a file without write permission the read-only attribute.
if [ -n "$windows" ]; then
  run 0 write ro.dat Pro
  chmod a-w ro.dat
  run 1 add ro.dat Max;  expect_error "ro.dat: cannot be written: .*read.only"
  chmod u+w ro.dat
  rm -f ro.dat
fi

long_name=$(printf 'n%.0s' $(seq 249)).dat   # 253 bytes: its copies' 260
run 1 add "$long_name" Pro; expect_error "too long for the copies"
expect "nothing made for a name too long" "$(ls | grep -c '^nnnn')" 0

# Device names: Windows opens CON as the device in every folder, Linux
# has files of that name; an installer's path text never names one.
if [ -n "$windows" ]; then
  run 1 write con.dat Pro;  expect_error "con.dat: names a DOS device"
  run 1 show aux;           expect_error "aux: names a DOS device"
  expect "nothing made for a device name" "$(ls con.dat* 2>/dev/null)" ""
else
  run 0 add con.dat Pro
  run 0 show con.dat;       expect "a Linux file named like a device" "$out" " Pro"
  rm -f con.dat
fi
run 2 write --as 'C:\x\CON\f.dat' dev.dat Pro;  expect_error "names a DOS device"
run 2 add --as 'C:\x\lpt1.log' dev.dat Pro;     expect_error "names a DOS device"
expect "nothing made for a device --as" "$([ -e dev.dat ] || echo none)" none

# A new file under a path text that Windows opens as another file is
# refused, with nothing made; a file already there is written.
run 2 write --as 'C:\w\editions.dat.' n.dat Pro
expect_error "ends in a dot or a space or holds a colon"
run 2 append --as 'C:\w\editions.dat::$DATA' n.dat Pro
expect_error "ends in a dot or a space or holds a colon"
expect "a refused name makes nothing" "$([ -e n.dat ] || echo none)" none
run 0 write n.dat Pro
run 0 write --as 'C:\w\editions.dat ' n.dat Pro
rm -f n.dat
# FILE's own name is the platform's: on Linux a trailing dot is part of it.
if [ -n "$windows" ]; then
  run 2 write dot.dat. Pro; expect_error "ends in a dot or a space or holds a colon"
  expect "nothing made for a name Windows reads as another" "$(ls dot.dat* 2>/dev/null)" ""
else
  run 0 write dot.dat. Pro
  run 0 show dot.dat.;      expect "a Linux file whose name ends in a dot" "$out" "Pro"
  rm -f dot.dat.
fi

# The key comes from the installer's path text, not from the file's place.
installer_path='C:\Users\Public\Zivra\editions.dat'
printf '\xf6' > copied.dat
run 0 show --as "$installer_path" --hex copied.dat
expect "published vector read back" "$out" "fc"
run 0 write --as "$installer_path" g.dat "x y"
run 0 show --as 'c:/users/public/zivra/EDITIONS.DAT' g.dat
expect "equivalent path text" "$out" "x y"
# Under a wrong path text, a content of some length holds control bytes.
long_list=" Pro Studio Ultimate Enterprise Home Max"
run 0 write --as "$installer_path" wrong.dat "$long_list"
run 1 show wrong.dat
expect_error "wrong.dat: the content does not decode to text"
expect_error "zivra-scramble recover"
expect "another path text prints nothing" "$out" ""
run 0 show --force wrong.dat
expect "--force prints the other bytes" "$([ "$out" != "$long_list" ] && echo other)" other
run 0 show --hex wrong.dat
expect "--hex prints them too" "${#out}" 80
rm -f wrong.dat

# -- ends the options: a TEXT may begin with -.
run 2 write dash.dat -x;        expect_error "unknown option -x"
run 0 write -- dash.dat -x
run 0 show dash.dat;            expect "-- ends the options" "$out" "-x"
rm -f dash.dat
printf 'from stdin' | "${tool[@]}" write h.dat - 2>err.txt; code=$?
expect_code 0 "write h.dat -"
run 0 show h.dat;       expect "TEXT - reads standard input" "$out" "from stdin"

# Bad input: one line naming the problem, a non-zero exit, nothing written.
run 1 show missing.dat;          expect_error "missing.dat: no such file"
run 1 show folder;               expect_error "is a folder"
run 1 write folder text;         expect_error "is a folder"
run 2 show --bogus f.dat;        expect_error "unknown option --bogus"
run 2 write f.dat;               expect_error "takes FILE and TEXT"
run 2 show;                      expect_error "show takes one FILE"
run 2 show --as;                 expect_error "--as needs a value (PATHTEXT)"
run 2;                           expect_error "no command given"
run 2 frobnicate f.dat;          expect_error "unknown command frobnicate"
run 1 write empty.dat "";        expect_error "TEXT is empty"
run 2 write f.dat "$(head -c 4096 /dev/zero | tr '\0' t)"; expect_error "at most 4095 bytes"
run 0 show f.dat;                expect "refused writes leave the file" "$out" "Pro Studio"
expect "nothing else was written" "$(ls | sort | tr '\n' ' ')" \
  "before.dat copied.dat err.txt f.dat folder g.dat h.dat out.txt "

# A list whose file vanished in a stopped replace, its whole new content
# left under the complete copy's name: the next command puts it back first.
run 0 write vanished/l.dat "Pro Studio"
mv vanished/l.dat vanished/l.dat.zvrnew
run 0 append vanished/l.dat Home
run 0 show vanished/l.dat; expect "a vanished file is put back" "$out" "Pro Studio Home"
expect "no copy is left beside it" "$(ls vanished | tr '\n' ' ')" "l.dat "
rm -rf vanished

fi

if in_part codepages; then
# --codepage N: path texts and TEXT come in UTF-8 and reach the scrambler as
# code page N's bytes. The Windows build reads its command line as UTF-16,
# which wine makes from the arguments in the locale's encoding.
export LC_ALL=C.UTF-8
rm -f *.dat

# code page, character, its bytes there
while read -r cp char hex; do
  run 0 write --codepage "$cp" t.dat "$char"
  run 0 show --hex t.dat;            expect "$char in $cp" "$out" "$hex"
  run 0 show --codepage "$cp" t.dat; expect "$char from $cp" "$out" "$char"
done <<'CASES'
1252 é  e9
1252 €  80
1251 Ж  c6
932  ソ 835c
932  表 955c
CASES

# The same file as writing with the path's own code page bytes as the key:
# given in argv itself natively, and to the .exe by a locale whose ANSI code
# page is N, as on a Windows machine of that code page.
# code page, locale, path in UTF-8, its bytes there
while read -r cp locale path bytes; do
  run 0 write --codepage "$cp" --as "$path" converted.dat Pro
  if [ -n "$windows" ]; then
    LC_ALL=$locale run 0 write --as "$path" raw.dat Pro
  else
    run 0 write --as "$(printf "$bytes")" raw.dat Pro
  fi
  expect "--as in $cp is keyed by its $cp bytes" \
    "$(cmp -s converted.dat raw.dat && echo same)" same
  if [ -z "$windows" ]; then  # argv holds UTF-8 here
    run 0 write --as "$path" utf8.dat Pro
    expect "--as in $cp differs from its UTF-8 bytes" \
      "$(cmp -s converted.dat utf8.dat || echo other)" other
  fi
  run 0 show --codepage "$cp" --as "$path" raw.dat
  expect "show --codepage $cp --as" "$out" Pro
done <<'CASES'
932  ja_JP.UTF-8 C:\ソ\表.dat  C:\\\x83\x5c\\\x95\x5c.dat
1251 ru_RU.UTF-8 C:\Жук\f.dat C:\\\xc6\xf3\xea\\f.dat
1252 C.UTF-8     C:\Café\f.dat C:\\Caf\xe9\\f.dat
CASES
run 0 key --codepage 932 'C:\ソ'; converted=$out
expect "key --codepage 932" "$converted" "$(
  if [ -n "$windows" ]; then
    LC_ALL=ja_JP.UTF-8 "${tool[@]}" key 'C:\ソ'
  else
    "${tool[@]}" key "$(printf 'C:\\\x83\x5c')"
  fi)"

fi

if in_part codepage-refusals; then
export LC_ALL=C.UTF-8
# Refused: exit 2, one line naming the argument, nothing written.
run 2 write --codepage 1252 --as 'C:\漢\f.dat' e.dat x
expect_error '--as: "C:\\漢\\f.dat" has no form in code page 1252 (漢, U+6F22)'
run 2 write --codepage 1252 e.dat '漢字'
expect_error 'TEXT: "漢字" has no form in code page 1252'
run 2 write --codepage 932 --as 'C:\¥\f.dat' e.dat x
expect_error '--as: "C:\\¥\\f.dat" has no form in code page 932'
run 2 key --codepage 1251 'C:\ソ'
expect_error 'PATHTEXT: "C:\\ソ" has no form in code page 1251'
run 2 show --codepage 1252 ソ.dat
expect_error 'FILE: "ソ.dat" has no form in code page 1252'
printf 'ab\xffc' | "${tool[@]}" write --codepage 1252 e.dat - >out.txt 2>err.txt; code=$?
expect_code 2 "write --codepage 1252 e.dat - of invalid UTF-8"
expect_error 'TEXT: "ab\\xFFc" is not valid UTF-8'
# A Windows command line is UTF-16: wine hands the .exe U+FFFD for the byte.
run 2 write --codepage 1252 e.dat "$(printf 'ab\xffc')"
[ -z "$windows" ] && expect_error 'TEXT: "ab\\xFFc" is not valid UTF-8'
run 2 write --codepage 12345 e.dat x
expect_error '--codepage: "12345" is not a Windows ANSI code page'
run 2 write --codepage 437 e.dat x
expect_error '--codepage: "437" is not a Windows ANSI code page'
run 2 write e.dat x --codepage
expect_error '--codepage needs a value (N)'
expect "refused conversions write nothing" "$(ls e.dat 2>/dev/null)" ""

# The Windows tool reads its command line as UTF-16 and converts path
# texts to the machine's ANSI code page exactly: no look-alikes.
if [ -n "$windows" ]; then
  run 2 write 'C:\users\Jörg\Ω.dat' Pro
  expect_error "has no form in this machine's ANSI code page 1252"
  expect_error "(Ω, U+03A9)"
  expect "nothing written under a look-alike" "$(ls ./*.dat 2>/dev/null | grep -c 'O.dat')" 0
  run 2 write e.dat 'Ω'
  expect_error 'TEXT: "Ω" has no form in this machine'"'"'s ANSI code page 1252'
  LC_ALL=ru_RU.UTF-8 run 0 write e.dat 'Жук'
  run 0 show --hex e.dat;  expect "TEXT in the ANSI code page 1251" "$out" c6f3ea
  rm -f e.dat
fi

# show --codepage of content that is not text there: exit 1, no output.
printf 'ab\x83' | "${tool[@]}" write lead.dat - 2>err.txt; code=$?
expect_code 0 "write lead.dat -"
run 1 show --codepage 932 lead.dat
expect_error "lead.dat: the content does not decode to text in code page 932: it ends inside a two-byte character"
expect "nothing shown" "$out" ""
run 0 show --hex lead.dat;   expect "without --codepage, bytes as they are" "$out" 616283

# The limits count the converted bytes. (The .exe's own argv is already in
# its ANSI code page, so only natively are the UTF-8 forms too long.)
long_text=$(printf 'é%.0s' $(seq 2048))     # 4096 bytes in UTF-8, 2048 in 1252
if [ -z "$windows" ]; then
  run 2 write long.dat "$long_text";   expect_error "at most 4095 bytes"
fi
run 0 write --codepage 1252 long.dat "$long_text"
expect "TEXT under --codepage holds its converted bytes" "$(stat -c %s long.dat)" 2048
run 0 write --codepage 1252 long.dat "$(printf 'é%.0s' $(seq 4095))"
run 2 write --codepage 1252 long.dat "$(printf 'é%.0s' $(seq 4096))"
expect_error "at most 4095 bytes"
long_path="C:\\$(printf 'ソ%.0s' $(seq 400))"   # 1203 bytes in UTF-8, 803 in 932
if [ -z "$windows" ]; then
  run 2 write --as "$long_path" long.dat x;   expect_error "at most 1023 bytes"
fi
run 0 write --codepage 932 --as "$long_path" long.dat x
run 2 write --codepage 932 --as "C:\\$(printf 'ソ%.0s' $(seq 511))" long.dat x
expect_error "at most 1023 bytes"
run 0 show --codepage 932 --as "$long_path" long.dat;  expect "long --as in 932" "$out" x

fi

if in_part file-names; then
# A customer's file named in a script this machine's ANSI code page lacks
# (Cyrillic and CJK under 1252; under 932 a Cyrillic letter's last byte
# is a lead byte): every command opens it by its exact name, which the
# system shows back, and makes the folders on its path under theirs.
export LC_ALL=C.UTF-8
mkdir -p names && cd names || exit 1
secret='C:\Users\Дмитрий\AppData\Roaming\Zivra\editions.dat'
run 0 key --codepage 1251 "$secret"; key=${out%% *}
# A name no list holds, longer than the random fillings.
printf 'dmitrovskiy\n' > 'Имена.txt'
# locale (the ANSI code page), FILE
while read -r locale file; do
  dir=$(dirname "$file")
  on() { LC_ALL=$locale run "$@"; }
  on 0 write --codepage 1251 --as "$secret" "$file" " Pro Studio"
  expect "write makes $file under its own name" "$(ls "$dir" | grep -cxF "$(basename "$file")")" 1
  on 0 append --codepage 1251 --as "$secret" "$file" Home
  on 0 add --codepage 1251 --as "$secret" "$file" Max
  on 0 add --codepage 1251 --as "$secret" "$file" Max
  expect "add names $file" "$out" "already an entry: $file unchanged"
  on 0 remove --codepage 1251 --key "$key" "$file" Studio
  on 0 show --codepage 1251 --as "$secret" "$file"
  expect "every command on $file" "$out" " Pro Home Max"
  on 0 recover --codepage ascii --keys "$key-$key" --template 'C:\Users\{}\x' --words 'Имена.txt' "$file"
  expect "recover reads $file" "$(head -n1 out.txt | awk '{print $2}')" "$key"
  expect "nothing beside $file" "$(ls "$dir" | grep -c zvr)" 0
done <<'CASES'
C.UTF-8     Дмитрий.dat
C.UTF-8     田中/editions.dat
ja_JP.UTF-8 Д/Ж.dat
CASES
run 0 key 'C:\Users\dmitrovskiy\AppData\Roaming\Zivra\editions.dat'
run 0 paths --key "${out%% *}" --words 'Имена.txt' 'C:\Users\{}\AppData\Roaming\Zivra\editions.dat'
expect "paths --words reads a file of that name" "$(sed -n 2p out.txt | awk '{print $2}')" '"dmitrovskiy"'
# A file that another program made under such a name.
cp Дмитрий.dat 漢字.dat
run 0 show --codepage 1251 --key "$key" 漢字.dat; expect "a file made elsewhere" "$out" " Pro Home Max"
# Without --as or --key its own name would be the path text: no installer
# here wrote under a name its code page lacks.
if [ -n "$windows" ]; then
  run 2 show 漢字.dat
  expect_error "FILE: \"漢字.dat\" has no form in this machine's ANSI code page 1252 (漢, U+6F22), so no installer there wrote under that name: give the path text it used with --as (or its key with --key)"
  run 2 write 漢字.dat Pro;   expect_error "give the path text it used with --as"
  LC_ALL=ru_RU.UTF-8 run 0 write Дмитрий.dat Pro
  LC_ALL=ru_RU.UTF-8 run 0 show Дмитрий.dat;  expect "under its own name in 1251" "$out" Pro
fi
run 2 show --codepage 1252 漢字.dat
expect_error 'FILE: "漢字.dat" has no form in code page 1252 (漢, U+6F22), so no installer there wrote under that name: give the path text it used with --as'
run 2 add --codepage 1252 new-漢.dat Pro;  expect_error "give the path text it used with --as"
expect "nothing made by a refusal" "$(ls | grep -c new-)" 0
cd .. || exit 1
fi

if in_part utf8-columns; then
# Under --codepage every column and message that carries an installer's
# text is UTF-8: the content, the path a template fills, the names.
export LC_ALL=C.UTF-8
mkdir -p columns && cd columns || exit 1
template_of() { printf '%s' "C:\\Users\\{}\\AppData\\Roaming\\$1\\editions.dat"; }
# code page, a folder in its script, the content
while read -r cp folder content; do
  content=" ${content//_/ }"
  template=$(template_of "$folder")
  path=${template/\{\}/bob}
  file="$folder.dat"
  valid() {  # valid WHAT FILE: the file is UTF-8 throughout
    expect "$1 is UTF-8" "$(iconv -f UTF-8 -t UTF-8 "$2" >/dev/null 2>&1 && echo yes)" yes
  }
  run 0 write --codepage "$cp" --as "$path" "$file" "$content"
  run 0 key --codepage "$cp" "$path"; key=${out%% *}
  run 0 show --codepage "$cp" --as "$path" "$file"
  expect "$cp: show" "$out" "$content"
  run 0 show --codepage "$cp" --force --as 'C:\other.dat' "$file"
  valid "$cp: show --force of another key's bytes" out.txt
  scan=(recover --codepage "$cp" --keys "$key-$key" --template "$template")
  run 0 "${scan[@]}" "$file"
  valid "$cp: recover" out.txt
  expect "$cp: recover's content and path" "$(head -n1 out.txt | grep -cF "\"$content\"  $path  $cp")" 1
  run 0 "${scan[@]}" --format tsv "$file"
  valid "$cp: recover --format tsv" out.txt
  expect "$cp: tsv's file, content, path and code page" "$(cut -f1,6-8 out.txt)" \
    "$file"$'\t'"$content"$'\t'"$path"$'\t'"$cp"
  run 0 "${scan[@]}" --format json "$file"
  expect "$cp: json's file, content and path" "$(python3 -c '
import json, sys
c = json.load(open("out.txt", encoding="utf-8"))[0]
print(c["file"], c["start"], c["path"], c["codepage"], sep="|")')" "$file|$content|$path|$cp"
  run 0 paths --codepage "$cp" --key "$key" --top 1 "$template"
  valid "$cp: paths" out.txt
  expect "$cp: paths' filled template" "$(sed -n 2p out.txt | awk '{print $2, $4}')" "\"bob\" $path"
  run 2 write --codepage "$cp" --as "C:\\$folder." new.dat Pro
  expect_error "--as: \"C:\\\\$folder.\" ends in a dot or a space or holds a colon"
  run 0 add --codepage "$cp" --as "$path" "$file" x
  run 0 add --codepage "$cp" --as "$path" "$file" x
  expect "$cp: add's message" "$out" "already an entry: $file unchanged"
done <<'CASES'
1251 Жук       Домашняя_Профессиональная
1253 Ωmega     Οικιακή_Επαγγελματική
932  ソフト     プロ_スタジオ_ホーム_家庭用
936  软件      专业版_家庭版_旗舰版
CASES
cd .. || exit 1
fi

# --- recover, paths and --key: the key of a file whose path text is
# unknown. One full scan on every core each; the longer content has one
# candidate, first.
mkdir -p keys && cd keys || exit 1
list=" Pro Studio Ultimate Enterprise Home Max"
secret='C:\Users\Okabe\AppData\Roaming\Zivra\editions.dat'
run 0 write --as "$secret" list.dat "$list"
run 0 key "$secret"; key=${out%% *}
hex=$(printf '0x%08X' "$key")
if in_part scan-first; then
run 0 recover list.dat
expect "recover: the key first, in decimal and hex" "$(head -n1 out.txt | awk '{print $2, $3}')" "$key $hex"
expect "recover: the content's start" "$(head -n1 out.txt | grep -c '" Pro Studio Ultimate Enterprise Home Ma')" 1
expect "recover: the counts on stderr" "$(grep -c '4294967296 of 4294967296 keys tried' err.txt)" 1
fi
if in_part scan-files; then
# Several files in one pass, for scripts; a content too short to single
# out a key says so.
run 0 write --as 'C:\x.dat' short.dat " Pro"
run 0 recover --codepage ascii --format tsv --top 2 list.dat short.dat
expect "recover FILE...: each file's first candidate" \
  "$(awk -F'\t' '$2 == 1 { print $1 }' out.txt | tr '\n' ' ')" "list.dat short.dat "
expect "tsv: key, hex and code page" "$(awk -F'\t' '$1 == "list.dat" && $2 == 1 { print $3, $4, $8 }' out.txt)" \
  "$key $hex ascii"
expect "a short content is too short" "$(grep -c 'short.dat: about [0-9]* keys read as well as the first' err.txt)" 1
run 0 recover --codepage ascii --format json --top 1 list.dat
expect "json" "$(grep -c "\"file\": \"list.dat\", \"rank\": 1, \"key\": $key," out.txt)" 1
rm -f short.dat
fi
if in_part scan-threads; then
run 0 recover --starts-with=' Pro' --top 3 --threads 8 list.dat
expect "recover --threads" "$(grep -c ', 8 threads)' err.txt)" 1
expect "recover --starts-with --top" "$(awk '{print $2}' out.txt | tr '\n' ' ')" "$key "
fi
if in_part scan-template; then
run 0 recover --template 'C:\Users\{}\AppData\Roaming\Zivra\editions.dat' list.dat
expect "recover --template names the path" "$(head -n1 out.txt | grep -ic 'C:\\Users\\okabe\\AppData')" 1
fi
if in_part scan-none; then
run 1 recover --starts-with x list.dat;   expect_error "list.dat: no key decodes it to text"
run 1 recover --starts-with "$list and more" list.dat; expect_error "list.dat: is shorter than --starts-with"
printf ' Pro Studio Home' > plain.dat
run 1 recover plain.dat;                  expect_error "plain.dat: is plain text already"
rm -f plain.dat
fi
if in_part scan-kernels; then
# Every kernel the processor has finds the same keys over a stretch around
# the true one; one it lacks is refused. The plain loop and SSE2 run on
# every x86-64 processor, and a kernel runs only where the narrower do.
low=$(( key > (1 << 22) ? key - (1 << 22) : 0 ))
high=$(( key + (1 << 22) < (1 << 32) ? key + (1 << 22) : (1 << 32) - 1 ))
ran= lacking=
for kernel in plain sse2 avx2 avx512 ifma; do
  "${tool[@]}" recover --codepage ascii --top 5 --keys "$low-$high" --kernel "$kernel" \
    list.dat >out.txt 2>err.txt </dev/null
  code=$? err=$(cat err.txt) last_run="recover --kernel $kernel"
  if [ "$code" = 2 ]; then
    expect "$last_run: refused for what it lacks" "$(grep -c -- "--kernel: this processor lacks the $kernel kernel" err.txt)" 1
    lacking+="$kernel "
    continue
  fi
  expect_code 0 "$last_run"
  expect "$last_run: runs $kernel only" "$(grep -c "^$((high - low + 1)) of 4294967296 keys tried ($kernel, " err.txt)" 1
  expect "$last_run: the key first" "$(head -n1 out.txt | awk '{print $2}')" "$key"
  # The counts of each stage, less the kernel's name, and the candidates.
  sed "s/($kernel, /(/" err.txt >> out.txt
  if [ -z "$ran" ]; then cp out.txt plain-kernel.txt; else
    expect "$last_run: the same keys as the plain loop" "$(cmp -s out.txt plain-kernel.txt && echo same)" same
  fi
  expect "$last_run: runs where the narrower ones run" "$lacking" ""
  ran+="$kernel "
done
expect "plain and sse2 run everywhere" "${ran:0:11}" "plain sse2 "
run 2 recover --kernel avx3 list.dat;      expect_error "--kernel: give plain, sse2, avx2, avx512 or ifma"
run 2 recover --keys 5-3 list.dat;         expect_error "--keys: give FIRST-LAST"
run 2 recover --keys 5 list.dat;           expect_error "--keys: give FIRST-LAST"
run 2 recover --keys 0-0x100000000 list.dat; expect_error "--keys: give FIRST-LAST"
rm -f plain-kernel.txt
fi
if in_part paths; then
# paths: the name back from the key.
run 0 paths --key "$key" 'C:\Users\{}\AppData\Roaming\Zivra\editions.dat'
expect "paths lists the name" "$(grep -c '"okabe"' out.txt)" 1
expect "paths counts the fillings per length" "$(grep -c '^fillings per length: 1:' out.txt)" 1
run 0 paths --key="$hex" --max-length 5 --charset abcdefghijklmnopqrstuvwxyz 'C:\Users\{}\AppData\Roaming\Zivra\editions.dat'
expect "paths --max-length --charset" "$(sed -n 2p out.txt | awk '{print $2}')" '"okabe"'
printf 'anna\r\nOkabe\nbob\n' > words.txt
run 0 paths --key "$key" --words words.txt 'C:\Users\{}\AppData\Roaming\Zivra\editions.dat'
expect "paths --words ranks its names first" "$(sed -n 2p out.txt | awk '{print $2}')" '"okabe"'
fi
if in_part keys; then
# --key K in place of the path text.
run 0 show --key "$key" list.dat;          expect "show --key" "$out" "$list"
run 0 show --key "$hex" list.dat;          expect "show --key in hex" "$out" "$list"
run 0 append --key "$key" list.dat Max;    expect "append --key of a present text" "$(grep -c 'already present' out.txt)" 1
run 0 write --key "$key" k.dat Pro
run 0 show --as "$secret" k.dat;           expect "write --key keys as the path text" "$out" Pro
run 0 append --key="$key" k.dat Home
run 0 show --as "$secret" k.dat;           expect "append --key" "$out" "Pro Home"

# Refused: exit 1 for the file, 2 for the command line, one clear line.
: > empty.dat
run 1 recover missing.dat;                 expect_error "missing.dat: no such file"
run 1 recover empty.dat;                   expect_error "empty.dat: is empty"
run 1 recover ..;                          expect_error "is a folder"
if [ -z "$windows" ]; then  # a sparse file: no disk is filled
  truncate -s $(( (1 << 31) + 1 )) big.dat
  run 1 recover big.dat;                   expect_error "big.dat: is over 2 GiB"
  rm -f big.dat
fi
run 2 recover;                             expect_error "recover takes one FILE or more"
run 2 recover --top 0 list.dat;            expect_error "--top: give a number"
run 2 recover --threads x list.dat;        expect_error "--threads: give a number"
run 2 recover --template 'C:\Users\x' list.dat; expect_error "--template: the template must hold exactly one {}"
run 2 recover --template 'C:\{}\{}' list.dat;   expect_error "exactly one {}"
run 2 recover --starts-with "" list.dat;   expect_error "--starts-with: the text is empty"
run 2 recover --starts-with "$(head -c 4096 /dev/zero | tr '\0' t)" list.dat; expect_error "at most 4095 bytes"
run 2 recover --codepage 1252 --starts-with '漢' list.dat; expect_error '--starts-with: "漢" has no form in code page 1252'
run 2 recover --hex list.dat;              expect_error "unknown option --hex"
run 2 paths 'C:\{}';                       expect_error "paths needs --key K"
run 2 paths --key 4294967296 'C:\{}';      expect_error '--key: "4294967296" is not a key'
run 2 paths --key 0x1FFFFFFFF 'C:\{}';     expect_error "is not a key"
run 2 paths --key 1 'C:\x';                expect_error "TEMPLATE: the template must hold exactly one {}"
run 2 paths --key 1 --max-length 13 'C:\{}'; expect_error "--max-length: give a number"
run 2 paths --key 1 --max-length 12 'C:\{}'; expect_error "too many fillings"
run 2 paths --key 1 --codepage 932 --charset 'aソ' 'C:\{}'; expect_error "only characters of one byte"
run 1 paths --key 1 --words missing.txt 'C:\{}'; expect_error "missing.txt: no such file"
run 2 show --key 12x list.dat;             expect_error '--key: "12x" is not a key'
run 2 show --key 1 --as 'C:\x' list.dat;   expect_error "--key and --as both name the key"
run 2 write --key list.dat;                expect_error "takes FILE and TEXT"
# Path texts over 1023 bytes and TEXTs over 4095 bytes, in every command.
long_as="C:\\$(head -c 1022 /dev/zero | tr '\0' a)"
run 2 key "$long_as";                      expect_error "PATHTEXT: a path text holds at most 1023 bytes"
run 2 show --as "$long_as" list.dat;       expect_error "--as: a path text holds at most 1023 bytes"
run 2 recover --template "$long_as{}" list.dat; expect_error "--template: a path text holds at most 1023 bytes"
run 2 paths --key 1 "$long_as{}";          expect_error "TEMPLATE: a path text holds at most 1023 bytes"
run 0 key "${long_as:0:1023}"
expect "nothing written by refusals" "$(ls | sort | tr '\n' ' ')" \
  "empty.dat err.txt k.dat list.dat out.txt "

# show refuses content that is no text, names the causes, and --force or
# --hex prints it; short contents stay fine.
run 0 write --as 'C:\a.dat' a.dat a
run 0 show --as 'C:\a.dat' a.dat;          expect "a one-byte content" "$out" a
# No command writes a control byte: the file is written as ab!c and its
# third byte flipped to 0x01 under the same keystream.
run 2 write ctl.dat 'ab'$'\x01''c'; expect_error "TEXT is no text: a control byte at byte 2"
run 0 write ctl.dat 'ab!c'
bytes=($(od -An -tx1 ctl.dat))
printf "\\x${bytes[0]}\\x${bytes[1]}\\x$(printf %02x $((0x${bytes[2]} ^ 0x20)))\\x${bytes[3]}" >ctl.dat
run 1 show ctl.dat
expect_error "ctl.dat: the content does not decode to text: a control byte at byte 2"
expect "the message names the causes" "$(grep -c 'spelt otherwise.*code page.*moved.*recover.*--force' err.txt)" 1
run 0 show --force ctl.dat;                expect "--force" "$(printf '%s' "$out" | od -An -tx1 | tr -d ' ')" 61620163
# TEXT - drops one final newline, as $(...) does, and only one.
printf 'two lines\n\n' | "${tool[@]}" write nl.dat - 2>err.txt; code=$?
expect_code 0 "write nl.dat -"
run 0 show --hex nl.dat;                   expect "TEXT - less one newline" "$out" "$(printf 'two lines\n' | od -An -tx1 | tr -d ' \n')"
printf 'crlf\r\n' | "${tool[@]}" write nl.dat - 2>err.txt; code=$?
run 0 show --hex nl.dat;                   expect "TEXT - less CR LF" "$out" 63726c66
# --name=value.
run 0 show --codepage=1252 --as='C:\a.dat' a.dat; expect "--codepage=1252 --as=" "$out" a
run 2 show --hex=1 a.dat;                  expect_error "--hex takes no value"
# On a terminal show ends with a newline; into a pipe it adds nothing.
if [ -z "$windows" ] && command -v script >/dev/null; then
  script -qec "${tool[*]} show --as 'C:\\a.dat' a.dat" /dev/null > tty.txt
  expect "show on a terminal ends its line" "$(od -An -c tty.txt | tr -d ' ')" 'a\r\n'
  rm -f tty.txt
fi
run 0 show --as 'C:\a.dat' --hex a.dat;    expect "--hex" "$out" 61
"${tool[@]}" show --as 'C:\a.dat' a.dat > piped.txt 2>err.txt
expect "show into a pipe adds no newline" "$(stat -c %s piped.txt)" 1
fi
if in_part interrupt && [ -z "$windows" ]; then
  # Ctrl-C stops a scan and prints the best so far.
  "${tool[@]}" recover --threads 1 list.dat > int.txt 2> interrupted.txt &
  pid=$!
  sleep 1
  kill -INT "$pid"
  wait "$pid"; code=$?
  checks=$((checks + 1))
  grep -q "stopped early" interrupted.txt || { echo "FAIL: Ctrl-C: $(cat interrupted.txt)" >&2; failures=$((failures + 1)); }
  expect "Ctrl-C: exit 130" "$code" 130
fi
cd .. || exit 1

# Several tools on one file at once, appending texts of their own with
# writes mixed in: every state read meanwhile, and the last, is one that
# some order of the commands gives, and no append after the last write is
# lost. Under wine each run of the tool costs a start of wine: fewer there.
orders=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/orders.awk
appends=25 writes=8
[ "${#tool[@]}" -gt 1 ] && appends=6 writes=3
contend() {  # contend NAME WRITER APPENDERS...
  local file=$1 writer=$2; shift 2
  local who i pids=() states=0 status=0 plain
  for who in "$@"; do
    (for ((i = 0; i < appends; i++)); do
       "${tool[@]}" append "$file" "$(printf '%s-%03d' "$who" "$i")" >/dev/null ||
         echo "append $who $i failed" >>contend.err
     done) &
    pids+=($!)
  done
  if [ -n "$writer" ]; then
    (for ((i = 0; i < writes; i++)); do
       "${tool[@]}" write "$file" "$(printf '%s-%03d' "$writer" "$i")" ||
         echo "write $i failed" >>contend.err
     done) &
    pids+=($!)
  fi
  local check=(awk -v "appenders=$*" -v "appends=$appends" -v "writer=$writer"
               -v "writes=$writes" -f "$orders")
  while kill -0 "${pids[@]}" 2>/dev/null; do
    plain=$("${tool[@]}" show "$file" 2>/dev/null) || continue
    states=$((states + 1))
    printf '%s' "$plain" | "${check[@]}" -v complete=0 >>contend.err || status=1
  done
  wait
  checks=$((checks + 1))
  plain=$("${tool[@]}" show "$file")
  printf '%s' "$plain" | "${check[@]}" -v complete=1 >>contend.err || status=1
  if [ "$status" != 0 ] || [ -s contend.err ]; then
    echo "FAIL: $file under contention:" >&2
    cat contend.err >&2
    failures=$((failures + 1))
  fi
  rm -f contend.err
  echo "contention: $# appenders x $appends appends${writer:+, $writes writes}," \
    "$states states read, texts lost: $([ "$status" = 0 ] && echo 0 || echo some)"
}
if in_part contention; then
mkdir -p contention && cd contention || exit 1
contend appended.dat "" p01 p02 p03 p04
contend mixed.dat w00 p01 p02 p03
expect "nothing beside the contended files" "$(ls | sort | tr '\n' ' ')" \
  "appended.dat mixed.dat "
fi

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
