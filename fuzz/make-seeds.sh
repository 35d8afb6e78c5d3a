#!/usr/bin/env bash
# Makes the seed corpora of fuzz/corpus/ anew: inputs written by the program itself (the targets'
# ZUP_FUZZ_SEEDS mode, after scripts/fuzz.sh build) and by other tools (coreutils, python3,
# shapelib's dbfcreate and dbfadd). The damaged inputs stay in fuzz/damaged/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$top/build-fuzz/fuzz
c=$top/fuzz/corpus
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
mkdir -p "$c"/{tvar,document,text_import,dbf_import,dde_codec,dde_transport,vk_e7,wmf,rc_script}

# By the program.
for t in document tvar dde_transport wmf; do
    ZUP_FUZZ_SEEDS=$c/$t "$bin/fuzz_$t" >/dev/null 2>&1
done
cp "$c"/document/*.zgr "$c/tvar/"
# The same chart behind a placeable header, as other programs write metafiles to disk.
python3 - "$c/wmf" <<'PY'
import struct, sys
d = sys.argv[1]
b = open(d + "/diagramm.wmf", "rb").read()
h = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 640, 480, 1440, 0)
cs = 0
for i in range(0, 20, 2):
    cs ^= struct.unpack("<H", h[i:i + 2])[0]
open(d + "/diagramm-placeable.wmf", "wb").write(h + struct.pack("<H", cs) + b)
PY
cp "$top/resources/zupgraf.rc" "$c/rc_script/zupgraf.rc"
# The payloads of the sessions, for the codec.
python3 - "$c/dde_transport" "$c/dde_codec" <<'PY'
import os, sys
src, dst = sys.argv[1:]
for name in sorted(os.listdir(src)):
    b = open(os.path.join(src, name), "rb").read()
    i = n = 0
    while i + 2 <= len(b):
        size = b[i] | b[i + 1] << 8
        open(os.path.join(dst, f"{name}-{n}"), "wb").write(b[i + 2:i + 2 + size])
        i += 2 + size
        n += 1
PY

# By other tools.
t=$c/text_import
paste <(seq 1 20) <(seq 21 40) <(seq 0.5 0.5 10) >"$t/seq-paste.txt"
printf 'Zeit\tZulauf\tAblauf\r\n1\t12,5\t11\r\n2\t13\t\r\n\r\n3\t-4e2\tx\r\n' >"$t/crlf-komma.txt"
printf 'a\tb\rc\td\r' >"$t/nur-cr.txt"
printf '1\t2\n3\t4\x1a5\t6\n' >"$t/ctrl-z.txt"
printf '%s\t%s\n' "$(head -c 200 /dev/zero | tr '\0' 'x')" kurz >"$t/langes-feld.txt"
python3 -c "
import csv, sys
w = csv.writer(open('$t/python-tsv.txt', 'w', newline='', encoding='cp1252'), delimiter='\t')
w.writerow(['Größe', 'Maß', 'Temperatur °C'])
for i in range(30): w.writerow([i, i * 0.25, -i])
"
python3 -c "
import random
random.seed(3)
print('\r\n'.join('%20.8f' % random.gauss(30, 5) for _ in range(40)), end='\r\n\x1a', file=open('$t/werte-20-8f.txt', 'w', newline=''))
"
d=$c/dbf_import
rm -f "$d"/*.dbf
dbfcreate "$d/messwerte" -s Ort 12 -n Wert 10 3 -n Anzahl 5 0
dbfadd "$d/messwerte.dbf" "Zulauf" 12.5 3
dbfadd "$d/messwerte.dbf" "Ablauf Süd" -0.125 17
dbfadd "$d/messwerte.dbf" "" 0 0
dbfcreate "$d/leer" -s Name 20
dbfcreate "$d/breit" -n A 4 0 -n B 4 0 -n C 4 0 -s D 1 -n E 19 8
dbfadd "$d/breit.dbf" 1 2 3 x 1.5
v=$c/vk_e7
python3 -c "
import random
random.seed(5)
vals = ''.join('%20.8f\r\n' % random.lognormvariate(3, 0.4) for _ in range(30))
open('$v/normal-30.txt', 'w', newline='').write('1 30 5\n' + vals + '\x1a')
open('$v/lognormal-30.txt', 'w', newline='').write('2 30 5\n' + vals + '\x1a')
open('$v/wenige.txt', 'w', newline='').write('1 30 5\n1\n2\n3\n4\n')
open('$v/ohne-sigma.txt', 'w', newline='').write('2 30 5\n0\n0\n0\n5\n6\n7\n8\n9\n10\n11\n12\n')
open('$v/nul.txt', 'wb').write(b'1 30 5\n1\n12\x00345\n3\n')
"
{ echo "2 25.5 7"; seq 1 0.5 40; } >"$v/seq-lognormal.txt"
