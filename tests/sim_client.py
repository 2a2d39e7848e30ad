#!/usr/bin/env python3
"""A client of kv38t-sim written from the wire protocol alone: plain termios,
a bitwise CRC, no code shared with the tool. Usage: sim_client.py KV38T_SIM"""

import os
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def frame(payload):
    crc = crc16(payload)
    return bytes(payload) + bytes([crc & 0xFF, crc >> 8])


class Port:
    def __init__(self, path):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
        attrs = termios.tcgetattr(self.fd)
        attrs[0] = 0
        attrs[1] = 0
        attrs[3] = 0
        attrs[6][termios.VMIN] = 0
        attrs[6][termios.VTIME] = 0
        termios.tcsetattr(self.fd, termios.TCSANOW, attrs)

    def exchange(self, request):
        os.write(self.fd, frame(request))
        reply = b""
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                reply += os.read(self.fd, 512)
            elif reply:
                break
        assert len(reply) >= 4, f"no reply to {request[:2]!r}"
        assert crc16(reply) == 0, "bad CRC"
        assert reply[1] + 4 == len(reply), "bad length byte"
        assert reply[0] == request[0] + 32, "wrong letter"
        return reply[2:-2]


def main(simulator):
    folder = tempfile.mkdtemp()
    link = os.path.join(folder, "ttyKV38T")
    sim = subprocess.Popen([simulator, "--link", link, "--model", "KV38T-M", "--layout", "0", "--size", "200"],
                           stdout=subprocess.PIPE, text=True)
    try:
        assert sim.stdout.readline().strip() == link
        assert os.path.islink(link)
        port = Port(link)

        ident = port.exchange(b"ICFG")
        model, version, rest = ident.split(b"\0", 2)
        assert model == b"KV38T-M", model
        assert rest[0] == 0
        size = int.from_bytes(rest[1:5], "big")
        assert size == 200, size

        block = b""
        while len(block) < size:
            reply = port.exchange(b"R\x04" + len(block).to_bytes(4, "big"))
            assert int.from_bytes(reply[:4], "big") == len(block)
            block += reply[4:]
        assert len(block) == size

        patched = bytes(range(128))
        port.exchange(bytes([ord("W"), 132]) + (0).to_bytes(4, "big") + patched)
        port.exchange(b"S\x00")
        saved = bytes.fromhex(sim.stdout.readline().split(":", 1)[1])
        assert saved == patched + block[128:], "saved block differs"
        port.exchange(b"X\x00")
        os.close(port.fd)
    finally:
        sim.send_signal(signal.SIGTERM)
        sim.wait(timeout=5)
    assert sim.returncode == 0, sim.returncode
    assert not os.path.lexists(link), "link left behind"
    os.rmdir(folder)
    print("kv38t-sim served an independent client")


if __name__ == "__main__":
    main(sys.argv[1])
