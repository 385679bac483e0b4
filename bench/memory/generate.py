#!/usr/bin/env python3
"""Writes the files of the memory benchmark (bench/memory.sh).

  generate.py minimal OUT.gpx [WAYPOINTS]   bare waypoints, 64 to a CR LF line
  generate.py longname OUT.gpx [WAYPOINTS]  one 1 MiB name, inherited by bare waypoints
  generate.py zip OUT.zip [WAYPOINTS]       bare waypoints on one line, deflated

Everything is written in blocks, so that no file is ever held whole in memory.
"""

import os
import sys
import zipfile

HEADER = (b'<?xml version="1.0" encoding="utf-8"?>\r\n'
          b'<gpx xmlns="http://www.topografix.com/GPX/1/0" version="1.0" creator="Groundspeak Pocket Query">\r\n'
          b'  <name>Memory benchmark</name>\r\n'
          b'  <author>Groundspeak</author>\r\n'
          b'  <time>2026-12-01T00:00:00.0000000-08:00</time>\r\n')
FOOTER = b'</gpx>\r\n'
BARE = b'<wpt ></wpt>'


def write_repeated(out, piece, count, per_block):
    block = piece * per_block
    while count >= per_block:
        out.write(block)
        count -= per_block
    out.write(piece * count)


def minimal(path, waypoints, _name):
    # 64 waypoints a line: lines of CR LF, and "><" between the waypoints.
    per_line = 64
    with open(path, 'wb') as out:
        out.write(HEADER)
        write_repeated(out, BARE * per_line + b'\r\n', waypoints // per_line, 4096)
        out.write(BARE * (waypoints % per_line) + b'\r\n')
        out.write(FOOTER)


def longname(path, waypoints, _name):
    # The first waypoint has a code and a 1 MiB name but no ratings, so it is
    # listed nowhere; every bare waypoint after it inherits both.
    with open(path, 'wb') as out:
        out.write(HEADER)
        out.write(b'  <wpt lat="52.5" lon="13.4">\r\n    <name>GCLONG</name>\r\n'
                  b'    <groundspeak:name>' + b'n' * (1 << 20) + b'</groundspeak:name>\r\n  </wpt>\r\n')
        write_repeated(out, BARE + b'\r\n', waypoints, 4096)
        out.write(FOOTER)


def archive(path, waypoints, name):
    # The member is named like the archive; its waypoints stand on one line,
    # split at their "><" because a CR LF follows at the end.
    member = os.path.splitext(os.path.basename(name))[0] + '.gpx'
    with zipfile.ZipFile(path, 'w', compression=zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        with z.open(member, 'w', force_zip64=True) as out:
            out.write(HEADER)
            write_repeated(out, BARE, waypoints, 1 << 17)
            out.write(b'\r\n' + FOOTER)


def main():
    kinds = {'minimal': (minimal, 1 << 24), 'longname': (longname, 3000), 'zip': (archive, 125_000_000)}
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in kinds:
        sys.exit(__doc__)
    make, count = kinds[sys.argv[1]]
    if len(sys.argv) == 4:
        count = int(sys.argv[3])
    tmp = sys.argv[2] + '.part'
    make(tmp, count, sys.argv[2])
    os.replace(tmp, sys.argv[2])


if __name__ == '__main__':
    main()
