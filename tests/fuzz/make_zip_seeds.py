#!/usr/bin/env python3
"""Writes the archive seeds of fuzz_zip_read into corpus/zip_read.

The target names every input "pq.zip", so each seed holds a member "pq.gpx"
(or, for the path of a missing member, another name). The forged fields are
those of tests/data/make_zip_fixtures.py. Run from any folder.
"""

import os
import struct
import zipfile
import io

PAYLOAD = (b'<?xml version="1.0" encoding="utf-8"?>\r\n'
           b'<gpx>\r\n'
           b'  <wpt lat="52.5" lon="13.4"><name>GC1X6TA</name></wpt>\r\n'
           b'</gpx>\r\n')
# Enough varied waypoints that deflate writes a block with codes of its own.
WAYPOINTS = b''.join(b'  <wpt lat="52.%d" lon="13.%d"><name>GC%X</name></wpt>\r\n' % (i * 7919 % 10000, i * 104729 % 10000,
                                                                                        i * 977 + 4096)
                     for i in range(60))
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'zip_read')


def archive(members, method=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, 'w') as z:
        for name, payload in members:
            info = zipfile.ZipInfo(name, date_time=(2011, 9, 3, 12, 0, 0))
            info.compress_type = method
            z.writestr(info, payload)
    return bytearray(buffer.getvalue())


def forge(data, local_field, central_field, change):
    eocd = data.rindex(b'PK\x05\x06')
    central = struct.unpack_from('<I', data, eocd + 16)[0]
    for offset in (local_field, central + central_field):
        struct.pack_into('<I', data, offset, change(struct.unpack_from('<I', data, offset)[0]))
    return data


def main():
    seeds = {
        'intact-deflated.zip': archive([('pq.gpx', PAYLOAD)]),
        'intact-stored.zip': archive([('pq.gpx', PAYLOAD)], zipfile.ZIP_STORED),
        'other-member.zip': archive([('other.gpx', PAYLOAD)]),
        'two-members.zip': archive([('pq-wpts.gpx', PAYLOAD[:40]), ('PQ.GPX', PAYLOAD)]),
        'stated-larger.zip': forge(archive([('pq.gpx', PAYLOAD)]), 22, 24, lambda v: v + 1),
        'stated-huge.zip': forge(archive([('pq.gpx', PAYLOAD)]), 22, 24, lambda v: 0x7FFFFFF0),
        'bad-crc.zip': forge(archive([('pq.gpx', PAYLOAD)]), 14, 16, lambda v: v ^ 0x00010000),
        'dynamic-codes.zip': archive([('pq.gpx', PAYLOAD[:47] + WAYPOINTS + PAYLOAD[-8:])]),
        # A program before the archive, as in a self-extracting one.
        'program-before.zip': bytearray(b'MZ' + bytes(200)) + archive([('pq.gpx', PAYLOAD)]),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
