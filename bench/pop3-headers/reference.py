#!/usr/bin/python3
"""The reference clients: STAT + LIST + TOP n 0 for every message, timed after the login.
  reference.py poplib|pipelined PORT USER PASSWORD COUNT  -> prints the seconds"""
import poplib
import socket
import sys
import time

mode, port, user, password, count = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5])

if mode == "poplib":
    client = poplib.POP3("127.0.0.1", port)
    client.user(user)
    client.pass_(password)
    start = time.perf_counter()
    total, _ = client.stat()
    client.list()
    headers = [client.top(n, 0) for n in range(1, total + 1)]
    elapsed = time.perf_counter() - start
    client.quit()
    assert total == count and len(headers) == count, (total, len(headers))
    assert all(b"Subject: Mensaje %d" % (n + 1) in b"\n".join(h[1]) for n, h in enumerate(headers))
else:
    # Every command on one socket at once; then only reading: the floor the server allows.
    sock = socket.create_connection(("127.0.0.1", port))
    reader = sock.makefile("rb")
    reader.readline()
    for line in (b"USER " + user.encode(), b"PASS " + password.encode()):
        sock.sendall(line + b"\r\n")
        assert reader.readline().startswith(b"+OK")
    start = time.perf_counter()
    sock.sendall(b"STAT\r\nLIST\r\n" + b"".join(b"TOP %d 0\r\n" % n for n in range(1, count + 1)))
    assert reader.readline().startswith(b"+OK %d " % count)
    blocks = 0
    subjects = 0
    while blocks < count + 1:
        line = reader.readline()
        if line == b".\r\n":
            blocks += 1
        elif line.startswith(b"Subject: Mensaje"):
            subjects += 1
    elapsed = time.perf_counter() - start
    sock.sendall(b"QUIT\r\n")
    sock.close()
    assert subjects == count, subjects
print(f"{elapsed:.6f}")
