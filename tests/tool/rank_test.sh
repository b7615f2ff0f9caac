#!/usr/bin/env bash
# rank_test.sh WORK TOOL...: a fixed set of scrambled files as customers'
# machines make them (edition lists of 8 to 32 bytes from a fixed word list
# per language, in ASCII and code pages 1250, 1251, 1252, 932, 936 and 949,
# keyed by per-user paths under profile names of every shape the name
# model knows and by machine-wide paths), and where the true key ranks:
# one recover over all files without hints, one per code page with the
# right --codepage, and with the template too; and where paths ranks the
# true name. Prints the table and
# checks the ranks the support chapter promises.
set -uo pipefail
work=$1; shift
tool=("$@")
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
failures=0

# The ranked first stage under code pages is the AVX-512 kernels'; the
# narrower ones reach the same ranks many times slower, past any CI run's
# time. Without AVX-512 the set is skipped (exit 77, which ctest counts as
# skipped), and says so.
printf 'x' > probe.dat
"${tool[@]}" recover --kernel avx512 --keys 0-0 probe.dat >/dev/null 2>&1
if [ $? = 2 ]; then
  echo "rank_test.sh: this processor has no AVX-512: the rank set is skipped"
  exit 77
fi
rm -f probe.dat

# code page, script, words (UTF-8)
languages=(
  "0|latin|Pro Studio Home Ultimate Enterprise Basic Premium Standard Professional Lite Plus Business Education Developer Starter Express Deluxe Creator Team"
  "1252|latin|Édition Familiale Entreprise Étudiant Professionnel Büro Schüler Básica Económica Española Française Avancée Privée Lizenz Grundversion"
  "1250|latin|Domowa Firmowa Łatwa Średnia Profesjonalna Wydanie Szkolna Studencka Rozszerzona Podstawowa Zaawansowana Biurowa Domácí Základní"
  "1251|cyrillic|Домашняя Профессиональная Корпоративная Базовая Стандартная Расширенная Максимальная Студенческая Учебная Офисная Деловая"
  "932|cjk|プロ スタジオ ホーム 家庭用 企業版 学生版 標準版 上級版 個人版 体験版 究極版 ビジネス"
  "936|cjk|专业版 家庭版 旗舰版 企业版 标准版 教育版 学生版 个人版 高级版 基础版 工作室 商业版"
  "949|cjk|프로 스튜디오 홈 가정용 기업용 학생용 표준 고급 개인용 교육용 비즈니스 기본"
)
lengths=(8 12 16 24 32)
# Profile names in each shape, and machine-wide folders on C: and D:.
profiles=(bob jsmith Administrator user01 john.smith christopher.johnson
  anna-maria kowalski maria_garcia Owner guest2 dmitry.ivanov lukasz.nowak
  tanaka mueller jsmith.CORP john.smith.CONTOSO "" "")
user_template='C:\Users\{}\AppData\Roaming\Zivra\editions.dat'
machine_template='{}:\ProgramData\Zivra\editions.dat'

# Makes the files; files.tsv: file, code page, script, length, path, name.
: > files.tsv
n=0
for language in "${languages[@]}"; do
  IFS='|' read -r cp script words <<<"$language"
  read -ra list <<<"$words"
  for length in "${lengths[@]}"; do
    # A list that append made: a space before each word, from a place of
    # its own in the word list.
    text=
    for ((i = 0; i < ${#list[@]}; i++)); do
      text+=" ${list[$(((i + n) % ${#list[@]}))]}"
    done
    profile=${profiles[$((n % ${#profiles[@]}))]}
    if [ -n "$profile" ]; then
      path=${user_template/\{\}/$profile}
    else
      drive=$([ $((n % 2)) = 0 ] && echo C || echo D)
      path=${machine_template/\{\}/$drive} profile=$drive
    fi
    file=$(printf '%s-%02d.dat' "$([ "$cp" = 0 ] && echo ascii || echo "$cp")" "$length")
    if [ "$cp" = 0 ]; then
      printf '%s' "$text" | head -c "$length" > plain.bin
    else
      # Its bytes in the code page, cut at the length: a two-byte
      # character may be cut by the end.
      printf '%s' "$text" | iconv -f UTF-8 -t "CP$cp" | head -c "$length" > plain.bin
    fi
    "${tool[@]}" write --as "$path" "$file" - < plain.bin || { echo "FAIL: write $file" >&2; exit 1; }
    key=$("${tool[@]}" key "$path" | cut -d' ' -f1)
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$file" "$cp" "$script" "$length" "$path" \
      "${profile,,}" "$key" >> files.tsv
    n=$((n + 1))
  done
done

# rank_of MODE: file -> rank of its true key in MODE's output (tsv), "-"
# beyond the top.
declare -A rank seconds
scan() {  # scan MODE ARGS... FILES...
  local mode=$1; shift
  local start=$SECONDS
  "${tool[@]}" recover --top 10 --format tsv "$@" > "$mode.$SECONDS.out" 2> "$mode.err"
  cat "$mode".*.out >> "$mode.all"
  rm -f "$mode".*.out
  seconds[$mode]=$((${seconds[$mode]:-0} + SECONDS - start))
}
all_files=($(cut -f1 files.tsv))
scan none "${all_files[@]}"
for language in "${languages[@]}"; do
  cp=${language%%|*}
  page=$([ "$cp" = 0 ] && echo ascii || echo "$cp")
  scan codepage --codepage "$page" $(awk -F'\t' -v cp="$cp" '$2 == cp {print $1}' files.tsv)
  # The template with the right code page: what a support engineer who
  # knows both gives.
  users=$(awk -F'\t' -v cp="$cp" '$2 == cp && $5 ~ /Users/ {print $1}' files.tsv)
  machine=$(awk -F'\t' -v cp="$cp" '$2 == cp && $5 !~ /Users/ {print $1}' files.tsv)
  [ -n "$users" ] && scan template --codepage "$page" --template "$user_template" $users
  [ -n "$machine" ] && scan template --codepage "$page" --template "$machine_template" $machine
done

rank_in() {  # rank_in MODE FILE KEY
  awk -F'\t' -v f="$2" -v k="$3" '$1 == f && $3 == k { print $2; found = 1; exit }
                                   END { if (!found) print "-" }' "$1.all"
}
# The most a rank may be: 1 where the list is long enough for the script,
# 10 where it is within reach, none below.
want_rank() {  # want_rank SCRIPT LENGTH CP
  local script=$1 length=$2 cp=$3
  case $script in
    latin) [ "$length" -ge 12 ] && echo 1 || echo 10 ;;
    cyrillic) if [ "$length" -ge 16 ]; then echo 1; elif [ "$length" -ge 12 ]; then echo 10; else echo -; fi ;;
    cjk) if [ "$length" -ge 20 ]; then echo 1; elif [ "$length" -ge 12 ]; then echo 10; else echo -; fi ;;
  esac
}
# A rank short of the chapter's is explained when the content holds too
# little for any ranking: when about WANT or more random keys read as well
# as the true one, 2^(32 - bits) with bits what the text model saves.
check() {  # check WHAT RANK WANT [BITS]
  [ "$3" = - ] && return
  if [ "$2" = - ] || [ "$2" -gt "$3" ]; then
    if [ -n "${4:-}" ] && awk -v b="$4" -v w="$3" 'BEGIN { exit !(2 ^ (32 - b) >= w) }'; then
      echo "explained: $1: rank $2; about $(awk -v b="$4" 'BEGIN { printf "%.0f", 2 ^ (32 - b) }') keys read as well"
      return
    fi
    echo "FAIL: $1: rank ${2}, want at most $3" >&2
    failures=$((failures + 1))
  fi
}

printf '%-14s %-5s %-24s %6s %9s %9s %6s %s\n' file bytes name none template codepage paths code
while IFS=$'\t' read -r file cp script length path name key; do
  none=$(rank_in none "$file" "$key")
  template=$(rank_in template "$file" "$key")
  codepage=$(rank_in codepage "$file" "$key")
  if [[ $path == *Users* ]]; then
    "${tool[@]}" paths --key "$key" --top 10 "$user_template" > paths.out 2>/dev/null
    paths=$(awk -v n="\"$name\"" '$2 == n { print $1; found = 1; exit } END { if (!found) print "-" }' paths.out)
    check "$file: paths finds $name" "$paths" 10
  else
    paths=n/a
  fi
  # The content's code length under the text model: 8 bits a byte less
  # what the model saves, from the run with the right code page.
  saved=$(awk -F'\t' -v f="$file" -v k="$key" '$1 == f && $3 == k { print $9; exit }' codepage.all)
  if [ -z "$saved" ]; then
    # Beyond the first ten: a longer list says what the model saves.
    "${tool[@]}" recover --top 100000 --format tsv \
      --codepage "$([ "$cp" = 0 ] && echo ascii || echo "$cp")" "$file" > deep.out 2>/dev/null
    saved=$(awk -F'\t' -v k="$key" '$3 == k { print $9; exit }' deep.out)
  fi
  bits=$([ -n "$saved" ] && awk -v s="$saved" -v n="$length" 'BEGIN { printf "%.0f", 8 * n - s }')
  printf '%-14s %-5s %-24s %6s %9s %9s %6s %s\n' "$file" "$length" "$name" "$none" "$template" \
    "$codepage" "$paths" "${bits:--}"
  want=$(want_rank "$script" "$length" "$cp")
  check "$file without hints" "$none" "$want" "$saved"
  check "$file with --template" "$template" "$want" "$saved"
  check "$file with --codepage" "$codepage" "$want" "$saved"
done < files.tsv
echo "seconds: none ${seconds[none]}, template ${seconds[template]}, codepage ${seconds[codepage]}"
echo "rank test: $failures ranks short of the chapter's"
[ "$failures" -eq 0 ]
