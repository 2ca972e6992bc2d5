#!/usr/bin/python3
"""Private mail servers for the mail tests and benches, on 127.0.0.1 high ports.

  mail_servers.py start STATE_DIR   starts two Dovecot POP3 servers (plain, and STLS with a
                                    self-signed certificate) and two SMTP servers (plain with
                                    AUTH, and STARTTLS that offers AUTH only after STARTTLS);
                                    writes STATE_DIR/servers.ini
  mail_servers.py stop STATE_DIR    stops them by the PIDs it recorded

Users "prueba1" .. "prueba20", password "secreto"; each user's Maildir is
STATE_DIR/mail/<user>/Maildir. Received SMTP messages are stored as STATE_DIR/smtp-*/N.eml with
N.json holding the envelope.

Dovecot's mail processes run as the user "dovecot" when started as root: when that user cannot
pass a folder on the way to STATE_DIR (a clone in root's 0700 home), the servers keep their
state in a folder of their own under the temporary folder, named in servers.ini, and stop
removes it.
"""
import os
import pwd
import grp
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
USERS = [f"prueba{i}" for i in range(1, 21)]
PASSWORD = "secreto"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certificate(state):
    cert = os.path.join(state, "cert.pem")
    key = os.path.join(state, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    os.chmod(key, 0o644)
    return cert, key


def service_accounts():
    """Dovecot's internal user and group and its login user. As root, the package's own; as
    anyone else, that user and group for all: Dovecot cannot hand its sockets to another."""
    if os.getuid() == 0:
        for name in ("dovecot", "dovenull"):
            pwd.getpwnam(name)  # the package creates both
        return "dovecot", "dovecot", "dovenull"
    me = pwd.getpwuid(os.getuid()).pw_name
    return me, grp.getgrgid(os.getgid()).gr_name, me


def dovecot_config(state, name, port, cert, key):
    base = os.path.join(state, name)
    os.makedirs(base, exist_ok=True)
    internal, internal_group, login = service_accounts()
    if os.getuid() == 0:
        os.chmod(state, 0o755)
        shutil.chown(base, "root", grp.getgrnam("root").gr_name)
    ssl = f"ssl = required\nssl_cert = <{cert}\nssl_key = <{key}\n" if cert else "ssl = no\n"
    config = f"""
base_dir = {base}/run
state_dir = {base}/state
log_path = {base}/dovecot.log
info_log_path = {base}/dovecot.log
protocols = pop3
listen = 127.0.0.1
default_internal_user = {internal}
default_internal_group = {internal_group}
default_login_user = {login}
first_valid_uid = 0
auth_mechanisms = plain login
disable_plaintext_auth = {"yes" if cert else "no"}
login_trusted_networks =
mail_location = maildir:{state}/mail/%u/Maildir
passdb {{
  driver = passwd-file
  args = scheme=PLAIN {state}/passwd
}}
userdb {{
  driver = passwd-file
  args = {state}/passwd
}}
{ssl}
service pop3-login {{
  inet_listener pop3 {{
    address = 127.0.0.1
    port = {port}
  }}
  inet_listener pop3s {{
    port = 0
  }}
  process_min_avail = 1
  # Only root may chroot; the login process needs none on a private loopback server.
  chroot =
}}
service imap-login {{
  inet_listener imap {{
    port = 0
  }}
  inet_listener imaps {{
    port = 0
  }}
}}
service anvil {{
  chroot =
}}
service stats {{
  unix_listener stats-reader {{
    mode = 0666
  }}
  unix_listener stats-writer {{
    mode = 0666
  }}
}}
protocol pop3 {{
  pop3_uidl_format = %08Xu%08Xv
}}
"""
    path = os.path.join(base, "dovecot.conf")
    with open(path, "w") as f:
        f.write(config)
    return path, base


def wait_for_port(port, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.05)
    raise SystemExit(f"server on port {port} did not start")


def start_dovecot(state, name, cert=None, key=None):
    for attempt in range(5):
        port = free_port()
        config, base = dovecot_config(state, name, port, cert, key)
        # The daemon keeps inherited pipes open, so its output goes to a file.
        with open(os.path.join(base, "start.log"), "w") as log:
            result = subprocess.run(["/usr/sbin/dovecot", "-c", config], stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=log)
        if result.returncode != 0:
            continue
        try:
            wait_for_port(port, 10)
        except SystemExit:
            stop_pidfile(os.path.join(base, "run", "master.pid"))
            continue
        return port, os.path.join(base, "run", "master.pid")
    raise SystemExit(f"dovecot {name} did not start; see {state}/{name}/dovecot.log")


def start_smtp(state, name, tls, cert, key):
    store = os.path.join(state, name)
    os.makedirs(store, exist_ok=True)
    port_file = os.path.join(store, "port")
    if os.path.exists(port_file):
        os.remove(port_file)
    args = [sys.executable, os.path.join(HERE, "smtp_server.py"), "--store", store,
            "--port-file", port_file, "--user", "prueba", "--password", PASSWORD]
    if tls:
        args += ["--tls", cert, key]
    with open(os.path.join(store, "server.log"), "w") as log:
        process = subprocess.Popen(args, stdout=log, stderr=log, start_new_session=True)
    deadline = time.time() + 20
    while not os.path.exists(port_file):
        if process.poll() is not None or time.time() > deadline:
            raise SystemExit(f"smtp server {name} did not start; see {store}/server.log")
        time.sleep(0.05)
    with open(port_file) as f:
        return int(f.read()), process.pid


def mail_owner():
    # Dovecot refuses mail access as root; as root the mail belongs to the dovecot user.
    if os.getuid() == 0:
        entry = pwd.getpwnam("dovecot")
        return entry.pw_uid, entry.pw_gid
    return os.getuid(), os.getgid()


def write_users(state):
    uid, gid = mail_owner()
    with open(os.path.join(state, "passwd"), "w") as f:
        for user in USERS:
            home = os.path.join(state, "mail", user)
            for sub in ("cur", "new", "tmp"):
                os.makedirs(os.path.join(home, "Maildir", sub), exist_ok=True)
            for folder in (home, os.path.join(home, "Maildir"),
                           *(os.path.join(home, "Maildir", sub) for sub in ("cur", "new", "tmp"))):
                os.chown(folder, uid, gid)
                os.chmod(folder, 0o777)
            f.write(f"{user}:{{PLAIN}}{PASSWORD}:{uid}:{gid}::{home}::\n")


def closed_folder(path):
    """The first folder on the way to path that other users may not pass, else None."""
    path = os.path.abspath(path)
    while True:
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return path
        parent = os.path.dirname(path)
        if parent == path:
            return None
        path = parent


def server_folder(state):
    """Where the servers keep their state: STATE_DIR, or a folder the dovecot user can reach."""
    if os.getuid() != 0:
        return state
    closed = closed_folder(os.path.dirname(state))
    if closed is None:
        return state
    own = tempfile.mkdtemp(prefix="korvanix-mail-")
    os.chmod(own, 0o755)
    if closed_folder(own) is not None:
        shutil.rmtree(own, ignore_errors=True)
        raise SystemExit(
            f"Dovecot's user 'dovecot' cannot pass {closed} (mode "
            f"{stat.S_IMODE(os.stat(closed).st_mode):04o}), nor reach the temporary folder "
            f"{tempfile.gettempdir()}: set TMPDIR to a folder every user may pass, or build "
            f"outside {closed}.")
    return own


def start(state):
    stop(state)
    shutil.rmtree(state, ignore_errors=True)
    os.makedirs(state)
    servers = server_folder(state)
    with open(os.path.join(state, "pids"), "w") as f:
        if servers != state:
            f.write(f"state {servers}\n")
    run_servers(servers, state)


def run_servers(state, public):
    """Starts the servers with their files in state; the pids and servers.ini go to public."""
    cert, key = make_certificate(state)
    write_users(state)
    pop_plain, pop_plain_pid = start_dovecot(state, "dovecot-plain")
    pop_tls, pop_tls_pid = start_dovecot(state, "dovecot-tls", cert, key)
    smtp_plain, smtp_plain_pid = start_smtp(state, "smtp-plain", False, cert, key)
    smtp_tls, smtp_tls_pid = start_smtp(state, "smtp-tls", True, cert, key)
    with open(os.path.join(public, "pids"), "a") as f:
        f.write(f"pidfile {pop_plain_pid}\npidfile {pop_tls_pid}\npid {smtp_plain_pid}\npid {smtp_tls_pid}\n")
    with open(os.path.join(public, "servers.ini"), "w") as f:
        f.write("[servers]\n"
                f"pop3_plain={pop_plain}\npop3_tls={pop_tls}\n"
                f"smtp_plain={smtp_plain}\nsmtp_tls={smtp_tls}\n"
                f"cert={cert}\nmail={state}/mail\n"
                f"smtp_plain_store={state}/smtp-plain\nsmtp_tls_store={state}/smtp-tls\n"
                f"password={PASSWORD}\n")


def stop_pidfile(path):
    try:
        with open(path) as f:
            stop_pid(int(f.read().split()[0]))
    except (OSError, ValueError, IndexError):
        pass


def stop_pid(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    for _ in range(100):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.05)


def stop(state):
    try:
        with open(os.path.join(state, "pids")) as f:
            entries = [line.split() for line in f if line.strip()]
    except OSError:
        return
    for kind, value in entries:
        if kind == "pidfile":
            stop_pidfile(value)
        elif kind == "pid":
            stop_pid(int(value))
    # The servers' own folder outside STATE_DIR, once they are gone.
    for kind, value in entries:
        if kind == "state" and os.path.basename(value).startswith("korvanix-mail-"):
            shutil.rmtree(value, ignore_errors=True)
    os.remove(os.path.join(state, "pids"))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        raise SystemExit(__doc__)
    (start if sys.argv[1] == "start" else stop)(os.path.abspath(sys.argv[2]))
