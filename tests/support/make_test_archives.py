#!/usr/bin/env python3
"""Makes the archives the import tests read, into the directory given, with
other tools than Corvane: zip, bsdtar (libarchive-tools), 7z (p7zip-full),
and Python's zipfile for the hostile entries, the names without the UTF-8
flag and the headers that lie. A RAR (which no free tool writes) is put
together byte by byte: stored entries, as RAR 2.9 lays them out.

The shard in most of them, under one top folder "Alpha/":
    client.exe   "MZ alpha client"
    a.mul        "alpha a"
    sub/deep.mul "deep"
"""
import gzip
import io
import lzma
import os
import random
import warnings
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile
import zlib

SHARD = {"client.exe": b"MZ alpha client", "a.mul": b"alpha a", "sub/deep.mul": b"deep"}


def write_tree(root, files):
    for name, data in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def run(*command, cwd):
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def zip_entries(path, entries):
    """entries: (name, data, external mode bits or None)"""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 5, 17, 12, 30, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            if mode is not None:
                info.create_system = 3
                info.external_attr = mode << 16
            archive.writestr(info, data)


def replace_bytes(path, old, new):
    """Replaces every `old` in the file (local header and central directory)."""
    with open(path, "rb") as f:
        data = f.read()
    assert len(old) == len(new) and old in data
    with open(path, "wb") as f:
        f.write(data.replace(old, new))


# Where a zip's local header and its central one hold a field: (offset in
# the local header, offset in the central one, size).
ZIP_METHOD = (8, 10, 2)
ZIP_CRC = (14, 16, 4)
ZIP_SIZE = (22, 24, 4)


def set_zip_field(path, name, field, change):
    """Sets `field` of both headers of the entry `name` to `change(old)`."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    encoded = name.encode()
    local_at, central_at, size = field
    # A local header has its name at 30, a central one at 46.
    for signature, name_at, at in ((b"PK\x03\x04", 30, local_at), (b"PK\x01\x02", 46, central_at)):
        start = data.find(signature)
        while start >= 0:
            if data[start + name_at:start + name_at + len(encoded)] == encoded:
                data[start + at:start + at + size] = change(bytes(data[start + at:start + at + size]))
            start = data.find(signature, start + 1)
    with open(path, "wb") as f:
        f.write(data)


def declare_size(path, name, size):
    """Makes the zip's headers of `name` declare `size` uncompressed bytes."""
    set_zip_field(path, name, ZIP_SIZE, lambda old: struct.pack("<I", size))


def raw_zip(path, entries):
    """A zip of stored entries written byte by byte, for what zipfile refuses
    to write: entries is (name bytes, data, UTF-8 flag)."""
    out = bytearray()
    central = bytearray()
    for name, data, utf8 in entries:
        crc = zlib.crc32(data)
        flags = 0x800 if utf8 else 0
        fields = (flags, 0, 0, 0x5891, crc, len(data), len(data), len(name), 0)
        central += struct.pack("<IHH", 0x02014B50, 20, 20) + struct.pack("<HHHHIIIHH", *fields) + \
            struct.pack("<HHHII", 0, 0, 0, 0, len(out)) + name
        out += struct.pack("<IH", 0x04034B50, 20) + struct.pack("<HHHHIIIHH", *fields) + name + data
    count, size, offset = len(entries), len(central), len(out)
    end = b""
    if count > 0xFFFF:
        # Zip64's end record and its locator hold what the end record then
        # does not, as zip -fz writes them.
        end = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, size, offset)
        end += struct.pack("<IIQI", 0x07064B50, 0, offset + size, 1)
        count, size, offset = 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF
    end += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, size, offset, 0)
    with open(path, "wb") as f:
        f.write(out + central + end)


def flip_byte(path, after, offset=0):
    """Flips the low bit of the byte `offset` bytes past the first `after`."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data[data.index(after) + offset] ^= 1
    with open(path, "wb") as f:
        f.write(data)


def tar_bytes(files):
    """A ustar archive of (name, data), times fixed, so that its bytes do not
    change from one build to the next."""
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        for name, data in files:
            info = tarfile.TarInfo(name)
            info.size = len(data)
            info.mtime = 1715949000
            archive.addfile(info, io.BytesIO(data))
    return out.getvalue()


def damaged_archives(out, work):
    """Archives whose bytes do not match their checksums: a zip's data (stored
    and deflated, by its CRC), a 7z's data, a tar's header."""
    files = [("client.exe", b"MZ client " * 50), ("a.mul", b"alpha a " * 100)]
    for name, method in (("damaged-stored.zip", zipfile.ZIP_STORED),
                         ("damaged-deflated.zip", zipfile.ZIP_DEFLATED)):
        path = os.path.join(out, name)
        with zipfile.ZipFile(path, "w", method) as archive:
            for entry, data in files:
                archive.writestr(zipfile.ZipInfo(entry, date_time=(2024, 5, 17, 12, 30, 0)), data,
                                 compress_type=method)
        if method == zipfile.ZIP_STORED:
            flip_byte(path, b"alpha a")
        else:
            # The CRC of a.mul in both headers: the data inflates and its sum
            # does not match.
            set_zip_field(path, "a.mul", ZIP_CRC, lambda old: bytes([old[0] ^ 0xFF]) + old[1:])
    write_tree(os.path.join(work, "Damaged"), dict(files))
    path = os.path.join(out, "damaged.7z")
    run("7z", "a", "-bd", "-mx0", path, "Damaged", cwd=work)
    flip_byte(path, b"alpha a")
    # The second header's checksum, one digit off.
    data = bytearray(tar_bytes(files + [("b.mul", b"beta")]))
    data[data.index(b"a.mul") + 148] ^= 1
    with open(os.path.join(out, "damaged.tar"), "wb") as f:
        f.write(data)


def compressed_archives(out):
    """A tar.gz whose stored data has a flipped bit, which only gzip's CRC
    shows; and tar.xz archives whose header asks for dictionaries of 32 MiB,
    48 MiB and 4 GiB (the data packed with 1 MiB: a larger dictionary than
    needed decodes the same)."""
    noise = random.Random(1).randbytes(100000)  # deflate stores it as it is
    tar = tar_bytes([("client.exe", b"MZ"), ("noise.mul", noise)])
    data = bytearray(gzip.compress(tar, mtime=0))
    data[len(data) // 2] ^= 1
    with open(os.path.join(out, "damaged.tar.gz"), "wb") as f:
        f.write(data)
    packed = lzma.compress(tar, format=lzma.FORMAT_XZ, check=lzma.CHECK_CRC64,
                           filters=[{"id": lzma.FILTER_LZMA2, "dict_size": 1 << 20}])
    # The block header follows the 12-byte stream header: its size, its
    # flags (one filter, no sizes), the filter LZMA2 (0x21), one byte of
    # properties (the dictionary), padding, then its CRC32.
    size = (packed[12] + 1) * 4
    assert packed[13] == 0 and packed[14:16] == b"\x21\x01"
    for name, dictionary in (("dict-32m.tar.xz", 26), ("dict-48m.tar.xz", 27),
                             ("dict-4g.tar.xz", 40)):
        data = bytearray(packed)
        data[16] = dictionary
        data[12 + size - 4:12 + size] = struct.pack("<I", zlib.crc32(data[12:12 + size - 4]))
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


def seven_zip_of_empty_files(path, names):
    """A 7z of empty files put together byte by byte, as 7z takes seconds to
    list a hundred thousand files: a plain header of files without streams
    (kFilesInfo: kEmptyStream and kEmptyFile, all set; kName, UTF-16)."""
    def number(value):  # 7z's numbers, the nine-byte form for all
        return b"\xff" + struct.pack("<Q", value)
    count = len(names)
    bits = bytes([0xFF]) * (count // 8) + (bytes([(0xFF << (8 - count % 8)) & 0xFF])
                                          if count % 8 else b"")
    utf16 = b"".join(name.encode("utf-16-le") + b"\0\0" for name in names)
    header = (b"\x01\x05" + number(count) + b"\x0e" + number(len(bits)) + bits + b"\x0f" +
              number(len(bits)) + bits + b"\x11" + number(len(utf16) + 1) + b"\x00" + utf16 +
              b"\x00\x00")
    tail = struct.pack("<QQI", 0, len(header), zlib.crc32(header))
    with open(path, "wb") as f:
        f.write(b"7z\xbc\xaf\x27\x1c\x00\x04" + struct.pack("<I", zlib.crc32(tail)) + tail +
                header)


def listing_archives(out, work):
    """What would make libarchive itself take much memory: a zip and a 7z that
    list 100,001 entries, a zip entry of a method other than stored and
    deflate, 7z coders whose properties ask for a 48 MiB dictionary or a
    256 MiB PPMd model (the header left unpacked, -mhc=off, so that the
    properties can be set), and 7z of the same at 32 MiB, which fits."""
    many = ["e%06d" % n for n in range(100001)]
    raw_zip(os.path.join(out, "many.zip"), [(name.encode(), b"", False) for name in many])
    seven_zip_of_empty_files(os.path.join(out, "many.7z"), many)
    path = os.path.join(out, "method.zip")
    zip_entries(path, [("client.exe", b"MZ", None), ("a.mul", b"alpha a", None)])
    set_zip_field(path, "a.mul", ZIP_METHOD, lambda old: struct.pack("<H", 93))  # zstd
    folder = os.path.join(work, "Coders")
    write_tree(folder, {"client.exe": b"MZ", "a.mul": b"alpha a " * 1000})
    for name, method, coder, memory in (
            ("lzma-32m.7z", "LZMA", b"\x23\x03\x01\x01\x05", 32 << 20),
            ("lzma-48m.7z", "LZMA", b"\x23\x03\x01\x01\x05", 48 << 20),
            ("ppmd-256m.7z", "PPMd", b"\x23\x03\x04\x01\x05", 256 << 20)):
        path = os.path.join(out, name)
        run("7z", "a", "-bd", "-mhc=off", "-m0=" + method, path, ".", cwd=folder)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        offset, size = struct.unpack("<QQ", data[12:28])
        header = data[32 + offset:32 + offset + size]
        at = header.index(coder) + len(coder)
        # The dictionary (LZMA) or the model's size (PPMd) after one byte.
        header[at + 1:at + 5] = struct.pack("<I", memory)
        data[32 + offset:32 + offset + size] = header
        data[28:32] = struct.pack("<I", zlib.crc32(header))
        data[8:12] = struct.pack("<I", zlib.crc32(data[12:32]))
        with open(path, "wb") as f:
            f.write(data)


def sparse_archives(out, work):
    """Sparse files as GNU tar and bsdtar write them: one 64 MiB file of
    data then a hole to its end (in GNU tar's old format, in pax 1.0 and as
    bsdtar writes it), and a 1 GiB one of a hole then 16 bytes (pax, xz)."""
    folder = os.path.join(work, "Sparse")
    os.makedirs(folder)
    with open(os.path.join(folder, "head.mul"), "wb") as f:
        f.write(b"data at the start")
        f.truncate(64 << 20)
    with open(os.path.join(folder, "client.exe"), "wb") as f:
        f.write(b"MZ")
    for name, command in (("sparse-gnu.tar", ["tar", "--format=gnu", "--sparse", "-cf"]),
                          ("sparse-pax.tar", ["tar", "--format=pax", "--sparse",
                                              "--sparse-version=1.0", "-cf"]),
                          ("sparse-bsdtar.tar", ["bsdtar", "--read-sparse", "-cf"])):
        run(*command, os.path.join(out, name), "head.mul", "client.exe", cwd=folder)
    os.remove(os.path.join(folder, "head.mul"))
    with open(os.path.join(folder, "tail.mul"), "wb") as f:
        f.truncate((1 << 30) - 16)
        f.seek(0, 2)
        f.write(b"data at the end!")
    run("tar", "--format=pax", "--sparse", "-cJf", os.path.join(out, "sparse-tail.tar.xz"),
        "tail.mul", "client.exe", cwd=folder)


def million_tar_xz(path, count=1000000):
    """A tar.xz of a million empty files in a thousand folders, 1.5 MB:
    the headers are written straight into xz, as Python's tarfile takes a
    minute for a million."""
    header = bytearray(512)
    for start, field in ((100, b"0000644\0"), (108, b"0000000\0"), (116, b"0000000\0"),
                         (124, b"00000000000\0"), (136, b"14631516250\0"), (156, b"0"),
                         (257, b"ustar\0"), (263, b"00"), (148, b"        ")):
        header[start:start + len(field)] = field
    unnamed = sum(header)
    with open(path, "wb") as f:
        xz = subprocess.Popen(["xz", "-1", "-T1", "-c"], stdin=subprocess.PIPE, stdout=f)
        batch = []
        for n in range(count):
            name = b"d%03d/f%06d" % (n // 1000, n)
            entry = header[:]
            entry[0:len(name)] = name
            entry[148:155] = b"%06o\0" % (unnamed + sum(name))
            batch.append(bytes(entry))
            if len(batch) == 4096:
                xz.stdin.write(b"".join(batch))
                batch = []
        xz.stdin.write(b"".join(batch) + bytes(1024))
        xz.stdin.close()
        if xz.wait() != 0:
            raise RuntimeError("xz failed")


def rar_block(block_type, flags, body, data=b""):
    header = struct.pack("<BHH", block_type, flags, 7 + len(body)) + body
    crc = zlib.crc32(header) & 0xFFFF
    return struct.pack("<H", crc) + header + data


def rar_archive(path, files):
    """A RAR 2.9 archive of stored files, names in the file headers."""
    out = b"Rar!\x1a\x07\x00"
    out += rar_block(0x73, 0, b"\x00" * 6)
    dos_time = (12 << 11) | (30 << 5) | ((2024 - 1980) << 25) | (5 << 21) | (17 << 16)
    for name, data in files.items():
        encoded = name.replace("/", "\\").encode()
        body = struct.pack("<IIBIIBBHI", len(data), len(data), 2, zlib.crc32(data), dos_time,
                           29, 0x30, len(encoded), 0x20) + encoded
        out += rar_block(0x74, 0x8000, body, data)
    out += rar_block(0x7B, 0x4000, b"")
    with open(path, "wb") as f:
        f.write(out)


def main(out):
    warnings.simplefilter("ignore")  # the duplicate names are meant
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp()
    try:
        write_tree(os.path.join(work, "Alpha"), SHARD)
        os.chmod(os.path.join(work, "Alpha", "client.exe"), 0o755)
        run("zip", "-q", "-r", os.path.join(out, "alpha.zip"), "Alpha", cwd=work)
        run("7z", "a", "-bd", os.path.join(out, "alpha.7z"), "Alpha", cwd=work)
        run("bsdtar", "-czf", os.path.join(out, "alpha.tar.gz"), "Alpha", cwd=work)
        run("bsdtar", "-cJf", os.path.join(out, "alpha.tar.xz"), "Alpha", cwd=work)
        rar_archive(os.path.join(out, "alpha.rar"),
                    {"Alpha/" + name: data for name, data in SHARD.items()})
        # The same files at the top, no folder above them.
        run("zip", "-q", "-r", os.path.join(out, "flat.zip"), ".", cwd=os.path.join(work, "Alpha"))
        # Encrypted, in both formats that have it.
        run("zip", "-q", "-r", "-P", "secret", os.path.join(out, "encrypted.zip"), "Alpha",
            cwd=work)
        run("7z", "a", "-bd", "-psecret", "-mhe=on", os.path.join(out, "encrypted.7z"), "Alpha",
            cwd=work)
        damaged_archives(out, work)
        sparse_archives(out, work)
        listing_archives(out, work)
        compressed_archives(out)
        million_tar_xz(os.path.join(out, "million.tar.xz"))
    finally:
        shutil.rmtree(work)

    zip_entries(os.path.join(out, "hostile.zip"), [
        ("../evil.txt", b"up", None),
        ("/absolute.txt", b"abs", None),
        ("C:/drive.txt", b"drive", None),
        ("\\\\server\\share\\unc.txt", b"unc", None),
        ("link", b"/etc/passwd", 0o120777),
        ("device", b"", 0o020644),
        ("good/../../escape.txt", b"escape", None),
        ("client.exe", b"MZ hostile", None),
        ("good/file.txt", b"good", None),
    ])
    # What only tar holds: a FIFO and a hard link, beside a symbolic link.
    with tarfile.open(os.path.join(out, "hostile.tar.gz"), "w:gz") as archive:
        for name, kind, target in [("fifo", tarfile.FIFOTYPE, ""),
                                   ("hard", tarfile.LNKTYPE, "client.exe"),
                                   ("sym", tarfile.SYMTYPE, "../../etc/passwd"),
                                   ("../tar-evil.txt", tarfile.REGTYPE, ""),
                                   ("client.exe", tarfile.REGTYPE, "")]:
            info = tarfile.TarInfo(name)
            info.type = kind
            info.linkname = target
            data = b"MZ tar" if kind == tarfile.REGTYPE else b""
            info.size = len(data)
            archive.addfile(info, io.BytesIO(data))
    # Names without the UTF-8 flag: CP437 bytes ("Citt\x85" is "Città"), and
    # UTF-8 bytes, which many tools write unflagged ("Café"); one flagged.
    path = os.path.join(out, "names.zip")
    zip_entries(path, [("CittX.txt", b"cp437", None), ("CafXY.txt", b"utf8", None),
                       ("\u0394elta.txt", b"flagged", None), ("run.exe", b"MZ", None)])
    replace_bytes(path, b"CittX.txt", b"Citt\x85.txt")
    replace_bytes(path, b"CafXY.txt", b"Caf\xc3\xa9.txt")
    # Names that are none: one flagged UTF-8 that is not, an empty one, "."
    # for a file and "./" for the folder itself.
    raw_zip(os.path.join(out, "nameless.zip"), [
        (b"client.exe", b"MZ", False), (b"bad\xff\xfe.txt", b"bad", True), (b"", b"empty", False),
        (b"./", b"", False), (b".", b"dot", False), (b"good.txt", b"good", False),
    ])
    # Names that would steer a terminal: escape sequences that retitle and
    # clear it, a line end that forges the next line; and a description whose
    # name turns its text around (a right-to-left override).
    with tarfile.open(os.path.join(out, "escapes.tar"), "w") as archive:
        for name, kind in [("\x1b]0;owned\x07\x1b[2Jfifo", tarfile.FIFOTYPE),
                           ("link\nclient.exe (a file)", tarfile.SYMTYPE),
                           ("client.exe", tarfile.REGTYPE)]:
            info = tarfile.TarInfo(name)
            info.type = kind
            info.linkname = "client.exe" if kind == tarfile.SYMTYPE else ""
            data = b"MZ" if kind == tarfile.REGTYPE else b""
            info.size = len(data)
            archive.addfile(info, io.BytesIO(data))
    zip_entries(os.path.join(out, "reversed.zip"), [
        ("corvane-shard.txt", "Corvane shard 1\r\nname=Shard\u202eexe.txt\r\n".encode(), None),
        ("run.exe", b"MZ", None),
    ])
    # More entries not unpacked than the report lists by name.
    with tarfile.open(os.path.join(out, "links.tar"), "w") as archive:
        for n in range(1003):
            info = tarfile.TarInfo("link%04d" % n)
            info.type = tarfile.SYMTYPE
            info.linkname = "client.exe"
            archive.addfile(info)
        info = tarfile.TarInfo("fifo")
        info.type = tarfile.FIFOTYPE
        archive.addfile(info)
        info = tarfile.TarInfo("client.exe")
        info.size = 2
        archive.addfile(info, io.BytesIO(b"MZ"))
    # A description that names the shard like the import folder's own names.
    zip_entries(os.path.join(out, "hidden.zip"), [
        ("corvane-shard.txt", b"Corvane shard 1\r\nname=.unpacking-0000beef\r\n", None),
        ("run.exe", b"MZ", None), ("a.mul", b"alpha a", None),
    ])
    # Two entries of one name, and two whose names differ only in case.
    zip_entries(os.path.join(out, "twice.zip"),
                [("b.txt", b"1", None), ("b.txt", b"2", None), ("c.exe", b"MZ", None)])
    zip_entries(os.path.join(out, "case.zip"),
                [("a.txt", b"1", None), ("A.txt", b"2", None), ("c.exe", b"MZ", None)])
    zip_entries(os.path.join(out, "file-and-folder.zip"),
                [("x", b"file", None), ("x/y", b"inside", None), ("c.exe", b"MZ", None)])
    # The description names the shard and which of two programs to run.
    zip_entries(os.path.join(out, "described.zip"), [
        ("corvane-shard.txt", b"Corvane shard 1\r\nname=Described\r\nexecutable=game.exe\r\n"
                              b"colour=blue\r\n", None),
        ("game.exe", b"MZ game", None), ("patcher.exe", b"MZ patcher", None),
    ])
    zip_entries(os.path.join(out, "bad-description.zip"), [
        ("corvane-shard.txt", b"Some other format\r\nname=Nope\r\n", None),
        ("only.exe", b"MZ only", None),
    ])
    zip_entries(os.path.join(out, "no-executable.zip"),
                [("a.exe", b"MZ a", None), ("b.exe", b"MZ b", None)])
    # Headers that lie: files declared far larger than any disk (a hundred
    # of 4 GiB each), and one whose data gives more bytes than its header
    # declares.
    path = os.path.join(out, "huge.zip")
    names = ["big%02d.mul" % n for n in range(100)]
    zip_entries(path, [("client.exe", b"MZ", None)] + [(n, b"0123456789", None) for n in names])
    for name in names:
        declare_size(path, name, 0xFFFFFFFE)
    path = os.path.join(out, "liar.zip")
    zip_entries(path, [("client.exe", b"MZ", None), ("big.mul", b"x" * 100000, None)])
    declare_size(path, "big.mul", 1000)


if __name__ == "__main__":
    main(sys.argv[1])
