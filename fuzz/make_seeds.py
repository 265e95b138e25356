#!/usr/bin/env python3
"""Writes the seed corpora fuzz/corpus/<target>/ from the shipped content and
the explanation fixtures, plus a few small hand-made inputs per target.

Run from anywhere: python3 fuzz/make_seeds.py. Seeds are named after what they
hold, so running it again only rewrites them; entries the fuzzer added
(named by their hash) are left alone.
"""
import os
import pathlib
import random

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content" / "program"
FIXTURES = ROOT / "tests" / "explain" / "fixtures"
CORPUS = ROOT / "fuzz" / "corpus"


def seed(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("cp932")
    (folder / ("seed-" + name)).write_bytes(data)


def sections(files, lead=b""):
    """An input that stands for several files (see FuzzSupport.h)."""
    out = lead
    for path, data in files:
        if isinstance(data, str):
            data = data.encode("cp932")
        if out and not out.endswith(b"\n"):
            out += b"\n"
        if out:
            out += b"\n"
        out += b"--8<-- " + path.encode() + b"\n" + data
    return out


def glyph_line(text, kind="futuu", exponent=False):
    def zone(item):
        width = len(item.encode("cp932"))
        return item + " " * (14 - width % 14)
    return zone(text) + zone(",") + zone(kind) + zone(",") + ("True" if exponent else "False")


def record(*glyphs):
    return "".join(glyph_line(*g) + "\r\n" for g in glyphs)


def count_file(counts):
    lines = []
    for page in (1, 2, 3):
        for box in range(24 if page == 1 else 1):
            n = counts.get((page, box), 0)
            lines.append("".join((" " if v >= 0 else "") + str(v) + " " for v in (page, box, n)))
    return "".join(l + "\r\n" for l in lines)


def page_data(flags=None):
    flags = flags or {}
    lines = []
    for box in range(24):
        correct, answered = flags.get(box, (False, False))
        lines.append("Q%02d, 0 , 0 , 0 , 1 ,%s,%s,False" % (box + 1, correct, answered))
    return "".join(l + "\r\n" for l in lines)


def data_file(name):
    return (CONTENT / "data" / name).read_bytes()


MINUS_TWO_THIRDS = record(("-",), ("3", "bunbo"), ("2", "bunsi"))
POWER = record(("2",), ("3", "futuu", True), ("×",), ("3",), ("2", "futuu", True))


def glyph_seeds():
    for name in sorted(os.listdir(CONTENT / "data")):
        if name.startswith("DA15_1_2") or name in ("DA15_1_1.dat", "DA15_1_3.dat", "DA15_1_5_1.dat"):
            seed("glyph_file", name, data_file(name))
    seed("glyph_file", "minus-two-thirds", MINUS_TWO_THIRDS)
    seed("glyph_file", "power", POWER)
    seed("glyph_file", "lf-only", record(("-",), ("4",)).replace("\r\n", "\n"))
    seed("glyph_file", "cr-only", record(("-",), ("4",)).replace("\r\n", "\r"))
    seed("glyph_file", "utf16", "\ufeff" .encode("utf-16-le") + record(("≦",), ("5",)).encode("utf-16-le"))
    seed("glyph_file", "quote-and-comma", record(('"',), (",",), ("≦",)))
    seed("glyph_file", "numerator-first", record(("2", "bunsi"), ("3", "bunbo")))
    seed("glyph_file", "empty", b"")


def page_data_seeds():
    seed("page_data", "DK15_1.dat", data_file("DK15_1.dat"))
    seed("page_data", "saved-marks", page_data({0: (True, True), 5: (False, True), 23: (True, True)}))
    seed("page_data", "cr-only", page_data().replace("\r\n", "\r"))
    seed("page_data", "truncated", page_data()[:400])
    seed("page_data", "extremes", "x,-32768 , 32767 , 0 , 10 ,True,True,True\r\n,+1,-0,000001,  -1 ,True ,False,\r\n")
    seed("page_data", "utf16", page_data().encode("utf-16"))


def count_seeds():
    seed("answer_counts", "YKNo_15.dat", count_file({(1, 0): 2, (1, 3): 1, (1, 23): 7}))
    seed("answer_counts", "overflow", " 1  3  2147483647 \r\n 1  4  -2147483648 \r\n 1  5  32768 \r\n")
    seed("answer_counts", "cr-only", count_file({(1, 2): 3}).replace("\r\n", "\r"))
    seed("answer_counts", "commas-and-tabs", "1,0,3\r\n1\t1\t2\r\n 7  30  1 \r\n 0 0 0\r\n")
    seed("answer_counts", "work-area-ahead", sections([
        ("user/d7/kaitou/YKNo_15.dat", count_file({(1, 3): 1})),
        ("user/d7/kaitou/Yk15_1_3_1.dat", record(("5",))),
        ("user/kaitou/Yk15_1_3_2.dat", record(("6",))),
        ("user/kaitou/Yk15_1_3_3.dat", record(("7",))),
        ("user/kaitou/Yk15_1_0_1.dat", record(("-", ), ("4",))),
    ]))
    seed("answer_counts", "work-area-with-counts", sections([
        ("user/d7/kaitou/YKNo_15.dat", count_file({(1, 3): 1})),
        ("user/kaitou/YKNo_15.dat", count_file({(1, 3): 2})),
        ("user/kaitou/Yk15_1_3_2.dat", record(("6",))),
    ]))


def map_seeds():
    seed("explanation_map", "KvoData1.dat", data_file("KvoData1.dat"))
    seed("explanation_map", "quoted", '"A.rtf","x.rtf"\r\n"B.rtf", y.rtf \r\n,\r\n"C.rtf"\r\n')
    seed("explanation_map", "half-quoted", '"A.rtf,x.rtf\r\nB.rtf,"y.rtf\r\n\r\n  , z.rtf\r\n')


def media_seeds():
    seed("install_media", "CDFD.dat", data_file("CDFD.dat"))
    for mode in ("Yes,Yes", "Yes,No", "No,Yes", "yes,no"):
        first, second = mode.split(",")
        seed("install_media", "mode-" + mode.replace(",", "-"), sections([
            ("program/data/CDFD.dat", '"%s","%s"\r\n' % (first, second)),
            ("drives", "c /media/cdrom0=Other\nc /media/cdrom1=rolkaxm\nr /dev/sdb\nr /media/usb=kvo\n"),
        ], b"7\n"))
    seed("install_media", "two-lines", sections([("program/data/CDFD.dat", "No\r\nYes\r\n"),
                                                   ("drives", "r /media/a=KVO2\nr /media/b=KVO\x00x\n")],
                                                  b"12 a/b\n"))
    seed("install_media", "hidden", sections([("program/data/.CDFD.dat", '"No","No"\r\n')], b"..\n"))


def mount_seeds():
    table = (
        "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "40 22 11:0 / /media/cdrom0 ro,nosuid shared:20 - udf /dev/sr0 ro\n"
        "41 22 8:1 / /media/student\\040disk rw shared:21 - vfat /dev/sda1 rw,fmask=0022\n"
        "42 22 8:1 / /mnt/again rw shared:22 - vfat /dev/disk/by-label/KVO rw\n"
        "43 22 0:5 / /dev rw - devtmpfs udev rw\n"
    )
    seed("mount_table", "mountinfo", table)
    seed("mount_table", "short-lines", "1 2 3 4 /x - \n- - - - - - -\n1 2 3 4 5 6 - vfat\n")


def work_area_seeds():
    seed("work_area", "left-by-7", sections([
        ("user/KvoWork.lst", "student=7\r\nmedium=disk\r\n"),
        ("user/KVOTemp/DK15_1.dat", page_data({2: (True, True)})),
        ("user/KVOTemp/changed.lst", "DK15_1.dat\r\n"),
        ("user/kaitou/Yk15_1_2_1.dat", record(("-",), ("0",), (".",), ("5",))),
        ("user/kaitou/YKNo_15.dat", count_file({(1, 2): 1})),
    ], b"7\n"))
    seed("work_area", "left-by-other", sections([
        ("user/KvoWork.lst", "student=12\r\nmedium=disk\r\n"),
        ("user/kaitou/Yk15_1_0_1.dat", record(("-",), ("4",))),
        ("user/d12/kaitou/Yk15_1_0_1.dat", record(("4",))),
    ], b"7\n"))
    seed("work_area", "cr-only-marker", sections([
        ("user/KvoWork.lst", "student=555\rmedium=disk\r"),
        ("user/kaitou/Yk15_1_5_1.dat", record(("4",))),
    ], b"555\n"))
    seed("work_area", "no-marker", sections([
        ("user/kaitou/Yk15_1_5_1.dat", record(("4",))),
        ("user/KVOTemp/changed.lst", "dk15_1.DAT\r\nother.dat\r\n"),
    ], b"3\n"))
    seed("work_area", "kept-for-7", sections([
        ("user/KvoKeep/s37/1/KVOTemp/DK15_1.dat", page_data()),
        ("user/KvoKeep/s37/1/KVOTemp/changed.lst", "DK15_1.dat\r\n"),
        ("user/KvoKeep/s37/1/kaitou/Yk15_1_1_1.dat", record(("-",), ("2",), (".",), ("5",))),
        ("user/KvoKeep/s37/1/KvoWork.lst", "student=7\r\nmedium=floppy\r\n"),
        ("user/KvoWork.lst", "student=7\r\nmedium=floppy\r\n"),
        ("user/kaitou/Yk15_1_1_2.dat", record(("3",))),
    ], b"7\n"))


def cp932_seeds():
    seed("cp932_paths", "DA15_1_24_3.dat", data_file("DA15_1_24_3.dat"))
    seed("cp932_paths", "japanese", "正しい　CD-ROM が入っていますか・？\r\n≦×÷−ー\r\n")
    seed("cp932_paths", "path", "data\\DK15_1.dat")
    seed("cp932_paths", "path-climbing", "..\\kaitou\\..\\..\\YK15_1_0_1.dat")
    seed("cp932_paths", "nec-ibm", bytes([0x87, 0x40, 0xED, 0x40, 0xFA, 0x40, 0x5C, 0x7E, 0x81, 0x5F, 0x0D]))
    seed("cp932_paths", "broken-lead", bytes([0x82, 0x0D, 0x0A, 0x82, 0xA0, 0xFF, 0x80, 0xA0]))


def number_seeds():
    seed("number_judge", "numeric-box", b"\x00" + record(("-",), ("2",), (".",), ("5",)).encode() +
         b"\n" + record(("-",), ("2",), (".",), ("5",), ("0",)).encode())
    seed("number_judge", "exact-box", b"\x06" + MINUS_TWO_THIRDS.encode() + b"\n" + MINUS_TWO_THIRDS.encode())
    seed("number_judge", "plain-numbers", b"\x01+3\n\n3.0\n\n-0\n\n04\n\n1E5\n\n&HFF\n\n&o17\n\n1D-3\n\n.5\n")
    seed("number_judge", "too-large", b"\x02" + b"9" * 60 + b"\n\n" + b"1E39\n")


def restore_seeds():
    right = {0: [("-",), ("4",)], 1: [("-",), ("2",), (".",), ("5",)], 6: [("2",), (".",), ("5",)]}
    files = [("user/d7/data/DK15_1.dat", page_data({0: (True, True), 1: (True, True)})),
             ("user/d7/kaitou/YKNo_15.dat", count_file({(1, 0): 1, (1, 1): 2, (1, 6): 1}))]
    files += [("user/d7/kaitou/Yk15_1_0_1.dat", record(*right[0])),
              ("user/d7/kaitou/Yk15_1_1_1.dat", record(("3",))),
              ("user/d7/kaitou/Yk15_1_1_2.dat", record(*right[1])),
              ("user/kaitou/Yk15_1_6_1.dat", record(*right[6]))]
    seed("restore", "student-7", sections(files))
    seed("restore", "fraction-in-number-box", sections([
        ("user/d7/kaitou/YKNo_15.dat", count_file({(1, 3): 1, (1, 20): 1})),
        ("user/d7/kaitou/Yk15_1_3_1.dat", MINUS_TWO_THIRDS),
        ("user/d7/kaitou/yk15_1_20_1.DAT", MINUS_TWO_THIRDS),
    ]))
    seed("restore", "damaged-content", sections([
        ("program/data/DA15_1_5_1.dat", "5,bunsi,False\r\n"),
        ("user/KVOTemp/DK15_1.dat", page_data()[:300]),
        ("user/KVOTemp/changed.lst", "DK15_1.dat\r\n"),
        ("user/d7/data/DK15_1.dat", page_data({3: (True, True)}).replace("\r\n", "\r")),
    ], b"\x01"))
    seed("restore", "saved-copy-only", page_data({0: (True, True), 23: (False, True)}))


def rtf_seeds():
    for name in ("cp932_bytes.rtf", "picture_png.rtf", "saved_japanese.rtf", "saved_mixed.rtf",
                 "content_f15_1_13_uc2.rtf"):
        seed("rtf", name, (FIXTURES / name).read_bytes())
    for name in ("K_fugou.rtf", "K_seifu.rtf", "K_shuugou.rtf", "F15_1_1.rtf"):
        seed("rtf", name, (CONTENT / "Kvofile" / name).read_bytes())
    seed("rtf", "unbalanced", b"{\\rtf1\\ansi\\ansicpg932{\\colortbl;\\red128\\green0\\blue0;}"
         b"\\cf1 \\'90\\'b3 link}}{\\pict\\pngblip 89504e47}\\u-3000?{\\*\\unknown x}\\trowd\\cell\\row{")


def editor_seeds():
    rng = random.Random(15)
    # A fraction typed with the keypad (分母 1 分子 2 普通), then 書き込み.
    seed("editor", "fraction", bytes([20, 0, 52, 0, 1, 0, 53, 0, 2, 0, 51, 7]))
    # The digits and signs as keys: press and release each.
    seed("editor", "typed", bytes([0, 4, 1, ord("-"), 4, 1, ord("3"), 4, 1, ord("."), 4, 1, ord("5"), 3, 0, 7]))
    # Arrows with Shift and Ctrl, deletion and a box change.
    seed("editor", "arrows", bytes([22, 3, 0x08, 2, 3, 0x18, 3, 3, 0x0C, 0, 3, 0, 6, 6, 21, 3, 0, 1]))
    # Full-width digits and the long vowel mark as an input method delivers them.
    seed("editor", "input-method", bytes([5, 5, 2, 0xFF, 0x13, 5, 2, 0x30, 0xFC, 5, 2, 0x22, 0x12, 7]))
    for n in range(4):
        seed("editor", "random-%d" % n, bytes(rng.randrange(256) for _ in range(200)))


if __name__ == "__main__":
    glyph_seeds()
    page_data_seeds()
    count_seeds()
    map_seeds()
    media_seeds()
    mount_seeds()
    work_area_seeds()
    cp932_seeds()
    number_seeds()
    restore_seeds()
    rtf_seeds()
    editor_seeds()
