#!/usr/bin/env python3
"""Writes tools/text_tables.inc, zivra-scramble's character models per
script, and tools/name_list.inc, its list of profile names, both learned
from the word lists of the distribution. The build does not need them, the output is committed;
to run it, install wamerican wbritish wfrench wngerman wspanish witalian
wpolish wukrainian wbulgarian wportuguese wdutch hunspell-el hunspell-ko
hunspell-ru kanjidic.

A model is each character's cost in eighths of a bit (-8 log2 P) in a
text of words as an installer stores its editions: words between single
spaces, every other one capitalised. Run from the repository's top.
"""
import collections
import math
import re
import sys
import unicodedata

DICT = "/usr/share/dict/"
HUNSPELL = "/usr/share/hunspell/"

LATIN = ["american-english", "british-english", "french", "ngerman",
         "spanish", "italian", "portuguese", "dutch", "polish"]
CYRILLIC = ["ukrainian", "bulgarian"]
# Lines per list kept: a fixed sample, so that long lists weigh no more.
SAMPLE = 40000


def words_of(path, encoding="utf-8", hunspell=False, sample=True):
    out = []
    with open(path, encoding=encoding, errors="ignore") as f:
        lines = f.read().split("\n")
    if hunspell:
        lines = lines[1:]
    step = max(1, len(lines) // SAMPLE) if sample else 1
    for line in lines[::step]:
        w = line.split("/")[0].strip()
        if w and " " not in w and "'" not in w:
            out.append(w)
    return out


PAIRS = {}  # script -> Counter of two characters in a row


def text_counts(words, pairs=None):
    counts = collections.Counter()
    for i, w in enumerate(words):
        if i % 2 == 0:
            w = w[:1].upper() + w[1:]
        counts.update(w)
        counts[" "] += 1
        if pairs is not None:
            text = " " + w
            pairs.update(text[j:j + 2] for j in range(len(text) - 1))
            pairs[w[-1] + " "] += 1
    return counts


def costs_of(counts, extra):
    total = sum(counts.values())
    probs = {c: n / total for c, n in counts.items()}
    # What word lists lack but edition lists hold: digits and a few marks.
    for chars, share in extra:
        for c in chars:
            probs[c] = probs.get(c, 0) + share / len(chars)
    norm = sum(probs.values())
    out = {}
    for c, p in probs.items():
        cost = round(-8 * math.log2(p / norm))
        if cost <= 255 and ord(c) >= 0x20:
            out[ord(c)] = cost
    return out


ASCII_EXTRA = [("0123456789", 0.01), (".-&+()/_", 0.004)]


def latin():
    words = []
    for name in LATIN:
        words += words_of(DICT + name)
    PAIRS["Latin"] = collections.Counter()
    counts = text_counts(words, PAIRS["Latin"])
    # Only letters of the lists' languages: no stray symbols of a list.
    counts = collections.Counter({c: n for c, n in counts.items()
                                  if c == " " or c.isalpha()})
    return costs_of(counts, ASCII_EXTRA)


def cyrillic():
    words = []
    for name in CYRILLIC:
        words += words_of(DICT + name)
    words += words_of(HUNSPELL + "ru_RU.dic", hunspell=True)
    words = [w for w in words if re.fullmatch(r"[\u0400-\u04ff]+", w)]
    PAIRS["Cyrillic"] = collections.Counter()
    return costs_of(text_counts(words, PAIRS["Cyrillic"]), ASCII_EXTRA)


def greek():
    words = words_of(HUNSPELL + "el_GR.dic", "iso8859-7", hunspell=True)
    words = [w for w in words if re.fullmatch(r"[\u0370-\u03ff]+", w)]
    PAIRS["Greek"] = collections.Counter()
    return costs_of(text_counts(words, PAIRS["Greek"]), ASCII_EXTRA)


def korean():
    # The list spells syllables as their letters (jamo): composed here.
    words = [unicodedata.normalize("NFC", w)
             for w in words_of(HUNSPELL + "ko.dic", hunspell=True)]
    words = [w for w in words if re.fullmatch(r"[\uac00-\ud7a3]+", w)]
    return costs_of(text_counts(words), ASCII_EXTRA)


def japanese():
    # KANJIDIC: each kanji's frequency rank (F) and its readings in kana.
    counts = collections.Counter()
    with open("/usr/share/edict/kanjidic", encoding="euc_jp", errors="ignore") as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.split()
            kanji = fields[0]
            rank = next((int(x[1:]) for x in fields if re.fullmatch(r"F\d+", x)), 4000)
            counts[kanji] += 1000.0 / rank
            for x in fields[1:]:
                kana = re.sub(r"[^\u3041-\u30ff]", "", x)
                if kana == x.replace(".", "").replace("-", "") and kana:
                    counts.update({c: 0.05 for c in kana})
    kanji = sum(n for c, n in counts.items() if c >= "\u4e00")
    kana = sum(n for c, n in counts.items() if c < "\u4e00")
    # About as much kana as kanji, and a space every few characters.
    for c in counts:
        counts[c] *= 0.45 / (kanji if c >= "\u4e00" else kana)
    counts[" "] = 0.1
    return costs_of(counts, ASCII_EXTRA)


def chinese():
    # GB 2312's first level holds the common characters, its second the rare.
    counts = collections.Counter()
    for lead in range(0xB0, 0xF8):
        for trail in range(0xA1, 0xFF):
            try:
                c = bytes([lead, trail]).decode("gb2312")
            except UnicodeDecodeError:
                continue
            counts[c] = 0.85 / 3755 if lead < 0xD8 else 0.05 / 3008
    counts[" "] = 0.1
    return costs_of(counts, ASCII_EXTRA)


# Common given names and surnames the lists lack, in Latin letters, of the
# languages whose users install software most: written for this tool.
MORE_NAMES = """
tanaka suzuki sato takahashi watanabe ito yamamoto nakamura kobayashi kato
yoshida yamada sasaki yamaguchi matsumoto inoue kimura hayashi shimizu
hiroshi takeshi yuki yuko kenji akira satoshi naoko haruto yui sakura kaito
wang li zhang liu chen yang huang zhao wu zhou xu sun ma zhu hu guo lin he
wei fang min jun hao jing yan ying lei jie tao xin yu
kim lee park choi jung kang cho yoon jang lim han oh seo shin kwon hwang
minjun seoyeon jiwoo hyun jisoo
nguyen tran le pham hoang phan vu dang bui do ho ngo duong ly
ivanov smirnov kuznetsov popov vasiliev petrov sokolov mikhailov novikov
fedorov morozov volkov alexeev lebedev semenov egorov pavlov kozlov
dmitry dmitriy sergey sergei andrey alexey alexei ivan mikhail nikolai
vladimir olga elena natalia tatiana irina svetlana anastasia yulia
nowak kowalski wisniewski wojcik kowalczyk kaminski lewandowski zielinski
szymanski wozniak dabrowski kozlowski jankowski mazur kwiatkowski
lukasz piotr krzysztof andrzej tomasz pawel marcin michal jakub grzegorz
katarzyna malgorzata agnieszka barbara ewa magdalena joanna zofia
muller schmidt schneider fischer weber meyer wagner becker schulz hoffmann
schafer koch bauer richter klein wolf schroder neumann schwarz zimmermann
jurgen uwe dieter klaus wolfgang stefan jorg birgit ursula
dupont durand dubois lefebvre leroy moreau simon laurent michel garnier
bernard petit robert richard thomas girard bonnet roux fournier morel
jean pierre jacques francois philippe nicolas sebastien mathieu
nathalie isabelle sylvie celine
garcia rodriguez gonzalez fernandez lopez martinez sanchez perez gomez
martin jimenez ruiz hernandez diaz moreno alvarez romero alonso gutierrez
jose juan luis carlos javier manuel antonio francisco miguel rafael
lucia sofia carmen pilar rosa
rossi russo ferrari esposito bianchi romano colombo ricci marino greco
bruno gallo conti costa giordano mancini rizzo lombardi moretti
giuseppe giovanni francesco alessandro matteo lorenzo andrea marco
silva santos oliveira souza pereira ferreira alves lima gomes ribeiro
joao pedro paulo rafael ana beatriz
jansen devries bakker visser smit meijer mulder bos vos peters
yilmaz kaya demir sahin celik yildiz aydin ozturk arslan dogan
mehmet mustafa ahmet ali fatma ayse emine
johansson andersson karlsson nilsson eriksson larsson olsson persson
hansen jensen nielsen pedersen andersen christensen larsen sorensen
novak svoboda novotny dvorak cerny prochazka kucera vesely horak
nagy kovacs toth szabo horvath varga kiss molnar nemeth farkas
papadopoulos georgiou dimitriou nikolaou
cohen levi mizrahi
kumar singh sharma patel shah gupta khan reddy rao das mehta joshi
raj amit rahul priya anil sunil vijay ravi
mohammed muhammad ahmed hassan hussein ali omar fatima aisha
"""

PROFILE_NAMES = ["administrator", "admin", "owner", "user", "guest", "default",
                 "support", "test", "student", "office", "home", "pc", "public",
                 "defaultuser", "itadmin", "helpdesk", "service", "operator"]


def names():
    # Given names and surnames: the capitalised words of the English,
    # Italian and Portuguese lists (their proper names), Polish surnames of
    # the usual endings, the names above, and the profile names Windows and
    # administrators use; in lower case ASCII, as the key folds them.
    found = set()
    for name in ["american-english", "british-english", "italian", "portuguese"]:
        for w in words_of(DICT + name, sample=False):
            if re.fullmatch(r"[A-Z][a-z]{1,11}", w):
                found.add(w.lower())
    for w in words_of(DICT + "polish", sample=False):
        if re.fullmatch(r"[A-Z][a-z]{2,9}(ski|cki|dzki)", w):
            found.add(w.lower())
    found.update(MORE_NAMES.split())
    found.update(PROFILE_NAMES)
    return sorted(found)


def emit_pairs(out, name, costs):
    # What a character costs after the one before it, where the lists say:
    # the count of the two in a row against the first's, smoothed toward
    # the character's own cost. Pairs the lists never hold are left to the
    # reader: the character's cost and a few bits more.
    pairs = PAIRS[name]
    firsts = collections.Counter()
    for two, n in pairs.items():
        firsts[two[0]] += n
    entries = []
    for two in sorted(pairs, key=lambda t: (ord(t[0]), ord(t[1]))):
        a, b = two
        if ord(a) not in costs or ord(b) not in costs:
            continue
        p_b = 2 ** (-costs[ord(b)] / 8)
        p = (pairs[two] + 20 * p_b) / (firsts[a] + 20)
        cost = round(-8 * math.log2(p))
        if cost <= 255:
            entries.append("{0x%X, 0x%X, %d}," % (ord(a), ord(b), cost))
    emit_table(out, "const PairEntry k%sPairs[] = {" % name, entries, 6)


def emit_table(out, opening, entries, per_row):
    out.append(opening)
    for i in range(0, len(entries), per_row):
        out.append("    " + " ".join(entries[i:i + per_row]))
    out.append("};")


def emit_model(out, name, costs):
    entries = ["{0x%X, %d}," % (cp, costs[cp]) for cp in sorted(costs)]
    emit_table(out, "const ModelEntry k%sModel[] = {" % name, entries, 8)


def main():
    out = ["// Generated by scripts/text_tables.py; do not edit.",
           "// Character costs in eighths of a bit per script.",
           ""]
    for name, f in [("Latin", latin), ("Cyrillic", cyrillic), ("Greek", greek),
                    ("Japanese", japanese), ("Chinese", chinese), ("Korean", korean)]:
        costs = f()
        emit_model(out, name, costs)
        out.append("")
        if name in PAIRS:
            emit_pairs(out, name, costs)
            out.append("")
    with open("tools/text_tables.inc", "w") as f:
        f.write("\n".join(out) + "\n")
    listed = names()
    out = ["// Generated by scripts/text_tables.py; do not edit.",
           "// %d names, one a line." % len(listed)]
    out.append("const char kNameList[] =")
    line = ""
    for n in listed:
        if len(line) + len(n) > 66:
            out.append('    "%s"' % line)
            line = ""
        line += n + "\\n"
    out.append('    "%s";' % line)
    with open("tools/name_list.inc", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    sys.exit(main())
