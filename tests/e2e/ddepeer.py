"""A DDE client of our own in the test process, speaking the transport's wire format over the
program's Unix domain socket, as the companion program would.

A frame is a 32-bit little-endian length and a payload: version 1, kind 1 (a window message),
u16 message, u16 receiver window, u16 sender window, two parameter words, u16 block to free.
A word is a tag and its value: 0 raw u16; 1 atom (u8 length, name); 2 block (u16 handle,
u16 allocation flags, u32 size, bytes); 3 a block of the receiver's own returned (u16).
"""

import glob
import os
import select
import socket
import struct
import time

INITIATE, TERMINATE, ADVISE, UNADVISE, ACK, DATA, REQUEST, POKE, EXECUTE = range(992, 1001)
BROADCAST = 0xFFFF
RAW, ATOM, BLOCK, BLOCKREF = range(4)
GMEM_DDESHARE = 0x2000


def raw(v=0):
    return (RAW, v)


def atom(name):
    return (ATOM, name)


def block(handle, data, flags=GMEM_DDESHARE):
    return (BLOCK, handle, flags, bytes(data))


def _word(w):
    tag = w[0]
    if tag == ATOM:
        name = w[1].encode("cp1252")
        return struct.pack("<BB", ATOM, len(name)) + name
    if tag == BLOCK:
        return struct.pack("<BHHI", BLOCK, w[1], w[2], len(w[3])) + w[3]
    return struct.pack("<BH", tag, w[1])


def encode(msg, to, frm, lo, hi, free=0):
    payload = struct.pack("<BBHHH", 1, 1, msg, to, frm) + _word(lo) + _word(hi) + struct.pack("<H", free)
    return struct.pack("<I", len(payload)) + payload


def _read_word(p, i):
    tag = p[i]
    i += 1
    if tag == ATOM:
        n = p[i]
        return (ATOM, p[i + 1:i + 1 + n].decode("cp1252")), i + 1 + n
    if tag == BLOCK:
        h, flags, size = struct.unpack_from("<HHI", p, i)
        i += 8
        return (BLOCK, h, flags, p[i:i + size]), i + size
    if tag in (RAW, BLOCKREF):
        return (tag, struct.unpack_from("<H", p, i)[0]), i + 2
    raise ValueError(f"unknown word tag {tag}")


def decode(p):
    version, kind, msg, to, frm = struct.unpack_from("<BBHHH", p, 0)
    if (version, kind) != (1, 1):
        raise ValueError("not a window message frame")
    lo, i = _read_word(p, 8)
    hi, i = _read_word(p, i)
    (free,) = struct.unpack_from("<H", p, i)
    if i + 2 != len(p):
        raise ValueError("trailing bytes")
    return dict(msg=msg, to=to, frm=frm, lo=lo, hi=hi, free=free)


def poke_block(text):
    """A poke block as the companion builds it: flags 0 (no release), CF_TEXT, text, NUL."""
    return struct.pack("<HH", 0, 1) + text.encode("cp1252") + b"\0\0"


def ack_status(word):
    """(return code, busy, acknowledged) of an acknowledgement's status block."""
    if word[0] != BLOCK or len(word[3]) < 2:
        return (-1, True, True)
    data = word[3]
    return (data[0], bool(data[1] & 0x40), bool(data[1] & 0x80))


class Peer:
    WINDOW = 0x0A01  # our window, as the program sees it

    def __init__(self, runtime_dir, timeout=10):
        socks = wait_sockets(runtime_dir, timeout)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(socks[0])
        self.buf = b""
        self.server = None
        self.next_handle = 0x3001

    def close(self):
        self.sock.close()

    def send(self, msg, to, lo, hi, free=0):
        self.sock.sendall(encode(msg, to, self.WINDOW, lo, hi, free))

    def receive(self, timeout=10):
        end = time.monotonic() + timeout
        while True:
            if len(self.buf) >= 4:
                (n,) = struct.unpack_from("<I", self.buf)
                if len(self.buf) >= 4 + n:
                    frame, self.buf = self.buf[4:4 + n], self.buf[4 + n:]
                    return decode(frame)
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError("no DDE message from the program")
            r, _, _ = select.select([self.sock], [], [], left)
            if r:
                chunk = self.sock.recv(65536)
                if not chunk:
                    raise ConnectionError("the program closed the connection")
                self.buf += chunk

    def expect(self, msg, timeout=30):
        m = self.receive(timeout)
        if m["msg"] != msg:
            raise AssertionError(f"expected message {msg}, got {m}")
        if m["to"] != self.WINDOW:
            raise AssertionError(f"message for another window: {m}")
        return m

    def initiate(self, service="zupgrafik", topic="zupgrafik"):
        self.send(INITIATE, BROADCAST, atom(service), atom(topic))
        m = self.expect(ACK)
        self.server = m["frm"]
        return m

    def poke(self, item, text, timeout=30):
        """Pokes item with text; answers (return code, busy, acknowledged) and the ACK."""
        h = self.next_handle
        self.next_handle += 1
        self.send(POKE, self.server, block(h, poke_block(text)), atom(item))
        m = self.expect(ACK, timeout)
        return ack_status(m["lo"]), m

    def terminate(self):
        self.send(TERMINATE, self.server, raw(0), raw(0))
        return self.expect(TERMINATE)


def wait_sockets(runtime_dir, timeout=10):
    end = time.monotonic() + timeout
    while True:
        socks = glob.glob(os.path.join(runtime_dir, "zupgraf-dde", "*.sock"))
        if socks:
            return socks
        if time.monotonic() > end:
            raise TimeoutError("the program opened no DDE socket")
        time.sleep(0.05)
