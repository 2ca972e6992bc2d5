#!/usr/bin/python3
"""An aiosmtpd server on 127.0.0.1 (port chosen by the system, written to --port-file) that
accepts one user and stores every message it receives as N.eml with N.json (the envelope)."""
import argparse
import asyncio
import json
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "user": getattr(session, "kvx_user", None)}, f)
        os.rename(base + ".eml.part", base + ".eml")
        return "250 OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--store", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()

    def authenticator(server, session, envelope, mechanism, data):
        ok = isinstance(data, LoginPassword) and data.login.decode() == args.user \
            and data.password.decode() == args.password
        if ok:
            session.kvx_user = data.login.decode()
        # handled=False: the server answers 535 itself.
        return AuthResult(success=ok, handled=False)

    context = None
    if args.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*args.tls)
    store = Store(args.store)

    def factory():
        return SMTP(store, hostname="prueba.local", tls_context=context,
                    require_starttls=False, authenticator=authenticator,
                    auth_require_tls=bool(args.tls), auth_exclude_mechanism=["CRAM-MD5"],
                    data_size_limit=0)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    port = server.sockets[0].getsockname()[1]
    with open(args.port_file + ".part", "w") as f:
        f.write(str(port))
    os.rename(args.port_file + ".part", args.port_file)
    loop.run_forever()


if __name__ == "__main__":
    main()
