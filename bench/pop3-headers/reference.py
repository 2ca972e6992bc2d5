#!/usr/bin/python3
"""The reference clients: STAT + LIST + TOP n 0 for every message, timed after the login.
  reference.py poplib|pipelined PORT USER PASSWORD COUNT
prints the seconds on the first line, then the subject of every message in order."""
import poplib
import socket
import sys
import time
from email.header import decode_header, make_header

mode, port, user, password, count = (sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4],
                                     int(sys.argv[5]))


def subject_of(lines):
    """The decoded Subject of a header given as its raw lines (continuations unfolded)."""
    value = None
    for line in lines:
        if value is not None and line[:1] in (b" ", b"\t"):
            value += line
        elif value is not None:
            break
        elif line.lower().startswith(b"subject:"):
            value = line[8:]
    if value is None:
        return ""
    return str(make_header(decode_header(value.decode("utf-8", "replace").strip())))


if mode == "poplib":
    client = poplib.POP3("127.0.0.1", port)
    client.user(user)
    client.pass_(password)
    start = time.perf_counter()
    total, _ = client.stat()
    client.list()
    headers = [client.top(n, 0)[1] for n in range(1, total + 1)]
    elapsed = time.perf_counter() - start
    client.quit()
else:
    # Every command on one socket at once; then only reading: the floor the server allows.
    sock = socket.create_connection(("127.0.0.1", port))
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    reader = sock.makefile("rb")
    reader.readline()
    for line in (b"USER " + user.encode(), b"PASS " + password.encode()):
        sock.sendall(line + b"\r\n")
        assert reader.readline().startswith(b"+OK")
    start = time.perf_counter()
    # The count is known beforehand, so not even STAT's reply is waited for.
    tops = b"".join(b"TOP %d 0\r\n" % n for n in range(1, count + 1))
    sock.sendall(b"STAT\r\nLIST\r\n" + tops)
    total = int(reader.readline().split()[1])
    assert total == count, total
    assert reader.readline().startswith(b"+OK")
    while reader.readline() != b".\r\n":
        pass
    headers = []
    for _ in range(total):
        assert reader.readline().startswith(b"+OK")
        lines = []
        while True:
            line = reader.readline()
            if line == b".\r\n":
                break
            lines.append(line.rstrip(b"\r\n"))
        headers.append(lines)
    elapsed = time.perf_counter() - start
    sock.sendall(b"QUIT\r\n")
    sock.close()

print(f"{elapsed:.6f}")
for lines in headers:
    print(subject_of(lines))
