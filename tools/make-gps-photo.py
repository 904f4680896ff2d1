#!/usr/bin/python3
"""Makes a photo as a phone leaves it: a JPEG whose Exif block holds where it was taken
(GPS latitude and longitude), the phone's maker and model, the time, and an orientation of
6 (stored a quarter turn anticlockwise; viewers turn it clockwise), followed by an XMP
packet that repeats the position and names the photographer.

    tools/make-gps-photo.py OUT.jpg

The stored picture is 40 wide and 60 high: blue, with a red block in its top-left 10 x 10
corner, so upright (turned clockwise) it is 60 wide and 40 high with the red block at the
top right. The values the file carries are the module's constants below.
"""
import struct
import sys

from PIL import Image, ImageDraw, TiffImagePlugin

LATITUDE = ("N", (31, 14, 22.5))   # degrees, minutes, seconds
LONGITUDE = ("E", (121, 28, 44.0))
ORIENTATION = 6
MAKE, MODEL = "Tarvok Test Phone", "TP-1"
PHOTOGRAPHER = "Wen Li"
XMP = (
    '<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>'
    '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
    '<rdf:Description rdf:about="" xmlns:exif="http://ns.adobe.com/exif/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/"'
    ' exif:GPSLatitude="31,14.375N" exif:GPSLongitude="121,28.733E">'
    f"<dc:creator><rdf:Seq><rdf:li>{PHOTOGRAPHER}</rdf:li></rdf:Seq></dc:creator>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>"
    '<?xpacket end="w"?>'
)
XMP_NAMESPACE = b"http://ns.adobe.com/xap/1.0/\x00"


def rationals(values):
    return tuple(TiffImagePlugin.IFDRational(round(v * 100), 100) for v in values)


def exif():
    e = Image.Exif()
    e[0x010F] = MAKE
    e[0x0110] = MODEL
    e[0x0112] = ORIENTATION
    e[0x0132] = "2024:05:04 10:30:00"
    e[0x8825] = {  # the GPS directory
        0: b"\x02\x02\x00\x00",  # version
        1: LATITUDE[0],
        2: rationals(LATITUDE[1]),
        3: LONGITUDE[0],
        4: rationals(LONGITUDE[1]),
    }
    return e.tobytes()


def segment(marker, body):
    return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    im = Image.new("RGB", (40, 60), (30, 60, 200))
    ImageDraw.Draw(im).rectangle((0, 0, 9, 9), fill=(220, 30, 30))
    # Pillow writes `extra` after its own segments (JFIF, Exif): the XMP packet goes there.
    xmp = segment(0xE1, XMP_NAMESPACE + XMP.encode("utf-8"))
    im.save(sys.argv[1], "JPEG", quality=95, exif=exif(), extra=xmp)


if __name__ == "__main__":
    main()
