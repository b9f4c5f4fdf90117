#!/usr/bin/env python3
"""Writes the fuzz seeds that stand for hostile files into fuzz/corpus/.

Each seed is made here, from nothing, in the shape of a file that once broke a reader (a name
that is no UTF-8, numbers of 1e300, a document type named inside a comment, archive entries named
as paths, a JPEG wider than any surface, a title of UTF-8 continuation bytes). The fuzz targets
start from them and ctest replays them (fuzz.NAME).

    tools/make_hostile_seeds.py [CORPUS_DIR]     (default: fuzz/corpus beside this folder)
"""
import io
import os
import struct
import sys
import zipfile

PLAN_DATE = '<Data name="date"><value>2025-08-12T20:00:00Z</value></Data>'


def kml(body):
    return ('<?xml version="1.0" encoding="UTF-8"?><kml xmlns="http://www.opengis.net/kml/2.2"><Document>'
            + body + '</Document></kml>').encode('latin-1')


def plan(name, data='', coordinates='7.7,46.5,1000'):
    return ('<Placemark><name>' + name + '</name><ExtendedData>' + PLAN_DATE + data + '</ExtendedData><Point><coordinates>'
            + coordinates + '</coordinates></Point></Placemark>')


def listing(*names):
    return '<Data name="images"><value>' + ''.join("&lt;img src='%s' /&gt;" % n for n in names) + '</value></Data>'


def bad_utf8_name():
    # 80 bytes that are no UTF-8 as a plan's name.
    return kml(plan('\x80' * 80 + ' no UTF-8', coordinates='7.7491,46.0207,1608'))


def hostile_numbers():
    numbers = ''.join('<Data name="%s"><value>%s</value></Data>' % kv for kv in [
        ('horizonLat', '1e300'), ('horizonLng', '-1e300'), ('mapDeltaLat', '1e300'), ('mapDeltaLng', 'inf'),
        ('mapHeading', '1e300'), ('obsEnabled', '1'), ('obsLat', '1e300'), ('obsLng', '-1e300'), ('obsAlt', '1e30'),
        ('mapCenterLat', 'NaN'), ('mapState', '63'), ('altitudeOffset', '3e38')])
    return kml(plan('Off 0', coordinates='7.7,NaN,1000') + plan('Off 1', coordinates='7.7,1e300,1000') +
               plan('Off 2', coordinates='7.7,46.5,1e300') + plan('Off 3', coordinates='inf,46.5,1000') +
               plan('Numbers 4', numbers))


def doctype_in_comment():
    return ('<?xml version="1.0"?><!-- a comment naming <!DOCTYPE --><kml><Document>' + plan('Commented') +
            '</Document></kml>').encode('ascii')


def tiny_jpeg(width=16, height=16):
    """A baseline grey JPEG whose blocks are all mid-grey: one-symbol Huffman tables, two bits a block."""
    def segment(marker, payload):
        return struct.pack('>BBH', 0xFF, marker, len(payload) + 2) + payload
    out = b'\xff\xd8'
    out += segment(0xE0, b'JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00')
    out += segment(0xDB, b'\x00' + bytes([1] * 64))
    out += segment(0xC0, struct.pack('>BHHB', 8, height, width, 1) + b'\x01\x11\x00')
    one_code = bytes([1] + [0] * 15) + b'\x00'  # one code of one bit, for symbol 0
    out += segment(0xC4, b'\x00' + one_code)      # DC table 0: a difference of 0
    out += segment(0xC4, b'\x10' + one_code)      # AC table 0: end of block
    out += segment(0xDA, b'\x01\x01\x00\x00\x3f\x00')
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    bits = 2 * blocks
    data = bytearray(b'\x00' * (bits // 8))
    if bits % 8:
        data.append((1 << (8 - bits % 8)) - 1)  # padded with ones
    return out + bytes(data) + b'\xff\xd9'


def traversal_archive():
    # Entries named as paths (the document's too), listed as paths; one plain photo.
    doc = kml(plan('Traveller', listing('/etc/passwd', '../../../etc/hostname', 'photo001.jpg')))
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, 'w', zipfile.ZIP_STORED) as z:
        for name, data in [('../../../../outside.kml', doc), ('/etc/absolute.jpg', tiny_jpeg()), ('photo001.jpg', tiny_jpeg())]:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.filename = name  # kept as written, leading "/" and "../" included
            z.writestr(info, data)
    return buffer.getvalue()


def continuation_title():
    # The share writers' seed: a split byte, then a title of continuation bytes between separators.
    return b'\x0a;;\x0a;' + b'\x94' * 60 + b';\x0a;;\r\r'


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fuzz', 'corpus')
    documents = {'bad-utf8-name.kml': bad_utf8_name(), 'numbers-1e300.kml': hostile_numbers(),
                 'doctype-in-comment.kml': doctype_in_comment()}
    archives = {'entries-as-paths.kmz': traversal_archive()}
    for name, data in documents.items():
        write(os.path.join(corpus, 'kml', name), data)
        write(os.path.join(corpus, 'kmz', name), data)
        write(os.path.join(corpus, 'store_import', name), b'\x00' + data)  # first byte: a .kml file
    for name, data in archives.items():
        write(os.path.join(corpus, 'kmz', name), data)
        write(os.path.join(corpus, 'store_import', name), b'\x01' + data)  # a .kmz file
    wide = tiny_jpeg(40000, 2)  # wider than any surface
    write(os.path.join(corpus, 'pictures', 'wide-40000x2.jpg'), wide)
    write(os.path.join(corpus, 'webcam_frames', 'mjpeg-wide-frame'), wide)
    write(os.path.join(corpus, 'share_writers', 'fold-continuation-bytes'), continuation_title())


if __name__ == '__main__':
    main()
