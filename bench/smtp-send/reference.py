#!/usr/bin/python3
"""The reference: Python's smtplib composing and sending the message the window sends.
  reference.py PORT USER PASSWORD ATTACHMENT SUBJECT  -> prints the seconds"""
import mimetypes
import os
import smtplib
import sys
import time
from email.message import EmailMessage

port, user, password, path, subject = int(sys.argv[1]), *sys.argv[2:6]

start = time.perf_counter()
message = EmailMessage()
message["From"] = "José Prueba <jose@prueba.local>"
message["To"] = "ana@prueba.local"
message["Subject"] = subject
message.set_content("Va el fichero adjunto.\n")
with open(path, "rb") as f:
    data = f.read()
kind = mimetypes.guess_type(path)[0] or "application/octet-stream"
message.add_attachment(data, maintype=kind.split("/")[0], subtype=kind.split("/")[1],
                       filename=os.path.basename(path))
with smtplib.SMTP("127.0.0.1", port) as client:
    client.login(user, password)
    client.send_message(message)
elapsed = time.perf_counter() - start
print(f"{elapsed:.6f}")
