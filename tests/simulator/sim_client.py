#!/usr/bin/env python3
"""A client of kv38t-sim written from the wire protocol alone: plain termios,
a bitwise CRC, no code shared with the tool.
Usage: sim_client.py KV38T_SIM [serve|line]
  serve  identifies, reads, writes, saves and restarts (the default);
  line   unplugs and plugs the device and another one by signals."""

import contextlib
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

    def send(self, request):
        """Everything that came back within a second."""
        os.write(self.fd, frame(request))
        reply = b""
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                reply += os.read(self.fd, 512)
            elif reply:
                break
        return reply

    def exchange(self, request):
        reply = self.send(request)
        assert len(reply) >= 4, f"no reply to {request[:2]!r}"
        assert crc16(reply) == 0, "bad CRC"
        assert reply[1] + 4 == len(reply), "bad length byte"
        assert reply[0] == request[0] + 32, "wrong letter"
        return reply[2:-2]


@contextlib.contextmanager
def simulator_on_link(simulator, options):
    """kv38t-sim on a link of its own, ready; stopped at the end, which must
    go cleanly."""
    folder = tempfile.mkdtemp()
    link = os.path.join(folder, "ttyKV38T")
    sim = subprocess.Popen([simulator, "--link", link] + options, stdout=subprocess.PIPE, text=True)
    try:
        assert sim.stdout.readline().strip() == link
        assert os.path.islink(link)
        yield sim, link
    finally:
        sim.send_signal(signal.SIGTERM)
        sim.wait(timeout=5)
    assert sim.returncode == 0, sim.returncode
    assert not os.path.lexists(link), "link left behind"
    os.rmdir(folder)


def read_block(port, size):
    block = b""
    while len(block) < size:
        reply = port.exchange(b"R\x04" + len(block).to_bytes(4, "big"))
        assert int.from_bytes(reply[:4], "big") == len(block)
        block += reply[4:]
    assert len(block) == size
    return block


def saved_block(sim):
    """The block of the simulator's next "saved: " line."""
    told, hex_block = sim.stdout.readline().split(":", 1)
    assert told == "saved", told
    return bytes.fromhex(hex_block)


def serve(simulator):
    with simulator_on_link(simulator, ["--model", "KV38T-M", "--layout", "0", "--size", "200"]) as (sim, link):
        port = Port(link)

        ident = port.exchange(b"ICFG")
        model, version, rest = ident.split(b"\0", 2)
        assert model == b"KV38T-M", model
        assert rest[0] == 0
        size = int.from_bytes(rest[1:5], "big")
        assert size == 200, size

        block = read_block(port, size)

        patched = bytes(range(128))
        port.exchange(bytes([ord("W"), 132]) + (0).to_bytes(4, "big") + patched)
        port.exchange(b"S\x00")
        assert saved_block(sim) == patched + block[128:], "saved block differs"
        port.exchange(b"X\x00")
        os.close(port.fd)
    print("kv38t-sim served an independent client")


def change_line(sim, signal_number, told):
    """Sends the signal and waits for the simulator to say it took effect."""
    sim.send_signal(signal_number)
    assert sim.stdout.readline().strip() == told


def line(simulator):
    # Starts off the line, keeps the old bytes at its first write, and stays
    # silent long after a restart: only another device answers soon.
    options = ["--unplugged", "--size", "128", "--fault", "keep-old:W:1", "--restart-silence", "600000"]
    with simulator_on_link(simulator, options) as (sim, link):
        port = Port(link)
        assert port.send(b"ICFG") == b"", "answered while unplugged"
        change_line(sim, signal.SIGUSR1, "plugged in")
        original = read_block(port, 128)
        written = bytes(range(1, 65))

        port.exchange(bytes([ord("W"), 68]) + (0).to_bytes(4, "big") + written)
        assert read_block(port, 128) == original, "the first write was kept"
        port.exchange(bytes([ord("W"), 68]) + (0).to_bytes(4, "big") + written)
        port.exchange(b"S\x00")
        assert saved_block(sim) == written + original[64:], "saved block differs"

        change_line(sim, signal.SIGUSR1, "unplugged")
        assert port.send(b"ICFG") == b"", "answered while unplugged"
        change_line(sim, signal.SIGUSR1, "plugged in")
        assert read_block(port, 128) == written + original[64:], "not the device that was unplugged"

        port.exchange(b"X\x00")
        assert port.send(b"ICFG") == b"", "answered while starting again"
        change_line(sim, signal.SIGUSR2, "another device plugged in")
        port.exchange(b"ICFG")
        assert read_block(port, 128) == original, "not a device as the options describe it"
        os.close(port.fd)
    print("kv38t-sim left the line and came back")


if __name__ == "__main__":
    {"serve": serve, "line": line}[sys.argv[2] if len(sys.argv) > 2 else "serve"](sys.argv[1])
