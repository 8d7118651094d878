#!/usr/bin/env python3
"""Local HTTPS update server for the patcher's tests, on loopback, with a test authority made by openssl.

Files are served from a root folder. The first path segment picks how they are served:
  /ok/...             the file as it is
  /truncate/...       half of the body, then the connection closes (the length header names the whole file)
  /extra/...          the body followed by 16 bytes more
  /flaky/...          truncated when the query says attempt=1, whole otherwise
  /404/...            "404 Not Found"
  /trickle/...        the body in small pieces with pauses (TRICKLE_BYTES every TRICKLE_PAUSE seconds)
  /drip/...           one byte of the body every DRIP_PAUSE seconds: never idle, yet hardly moving
  /stall/...          half of the body, then nothing while the connection stays open (for up to HOLD seconds)
  /chunked/...        the body in chunks of CHUNK_BYTES, as HTTP/1.1 sends one of unknown length
  /chunked-cut/...    the same, but the connection closes in the middle of the chunk that holds the body's half
  /unsized-cut/...    half of the body without a length header, then the connection closes
  /header-drip/...    the status line, then one header line every HEADER_PAUSE seconds (for up to HOLD seconds)
  /redirect-http/...  302 to the same file over plain http
  /redirect-https/... 302 to the same file under /ok/ on this server
Any other first segment serves the path from the root as it is (the manifest).

As a program: https_fixture.py --root DIR --certs DIR --ready FILE [--log FILE] [--stop-file FILE]
writes the port into the ready file once it listens, appends every request line to the log file, and ends once the
stop file exists (a parent that cannot signal it, a Windows test under Wine, writes it) or after an hour at most.
"""
import argparse
import http.server
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

TRICKLE_BYTES = 2048
TRICKLE_PAUSE = 0.05
DRIP_PAUSE = 0.1
HEADER_PAUSE = 0.2
CHUNK_BYTES = 100
HOLD = 600


def run_openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_authority(folder, name="ca"):
    """A self-signed test authority: <name>.pem (certificate) and <name>.key."""
    run_openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", f"/CN=Tavri test {name}",
                "-keyout", f"{name}.key", "-out", f"{name}.pem", "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    return os.path.join(folder, f"{name}.pem")


def make_certificates(folder):
    """Makes ca.pem (to trust through SSL_CERT_FILE), other-ca.pem (an authority that signed nothing here) and
    server.pem / server.key for 127.0.0.1 and localhost. Returns the paths."""
    os.makedirs(folder, exist_ok=True)
    ca = make_authority(folder, "ca")
    other = make_authority(folder, "other-ca")
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n")
    run_openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key",
                "-out", "server.csr", cwd=folder)
    run_openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                "-days", "2", "-extfile", "server.ext", "-out", "server.pem", cwd=folder)
    return {"ca": ca, "other_ca": other, "cert": os.path.join(folder, "server.pem"),
            "key": os.path.join(folder, "server.key")}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.server.record(self.path)
        parsed = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(parsed.query)
        parts = urllib.parse.unquote(parsed.path).lstrip("/").split("/", 1)
        modes = ("ok", "truncate", "extra", "flaky", "404", "trickle", "drip", "stall", "header-drip", "redirect-http",
                 "redirect-https", "chunked", "chunked-cut", "unsized-cut")
        mode, rest = (parts[0], parts[1]) if len(parts) == 2 and parts[0] in modes else ("ok", "/".join(parts))
        if mode == "flaky":
            mode = "truncate" if query.get("attempt") == ["1"] else "ok"
        if mode.startswith("redirect"):
            scheme = "http" if mode == "redirect-http" else "https"
            target = f"{scheme}://127.0.0.1:{self.server.server_address[1]}/ok/{urllib.parse.quote(rest)}"
            if parsed.query:
                target += "?" + parsed.query
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if mode == "header-drip":
            self.drip_headers()
            return
        path = os.path.join(self.server.root, rest)
        if mode == "404" or not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            body = f.read()
        if mode.startswith("chunked"):
            self.send_chunked(body, cut=mode == "chunked-cut")
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if mode != "unsized-cut":
            self.send_header("Content-Length", str(len(body) + (16 if mode == "extra" else 0)))
        self.end_headers()
        try:
            if mode in ("truncate", "unsized-cut"):
                self.wfile.write(body[: len(body) // 2])
            elif mode == "stall":
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                self.hold()
            elif mode == "extra":
                self.wfile.write(body + b"\0" * 16)
            elif mode == "trickle":
                for i in range(0, len(body), TRICKLE_BYTES):
                    self.wfile.write(body[i:i + TRICKLE_BYTES])
                    self.wfile.flush()
                    time.sleep(TRICKLE_PAUSE)
            elif mode == "drip":
                for i in range(len(body)):
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    time.sleep(DRIP_PAUSE)
            else:
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        self.close_connection = True


    def send_chunked(self, body, cut):
        """The body in chunks without a length header; cut: the connection closes half-way through the chunk that
        holds the body's middle byte, before the chunk that ends the body."""
        self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                         b"Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n")
        try:
            for start in range(0, len(body), CHUNK_BYTES):
                chunk = body[start:start + CHUNK_BYTES]
                if cut and start + len(chunk) > len(body) // 2:
                    self.wfile.write(b"%x\r\n" % len(chunk) + chunk[: len(chunk) // 2])
                    self.wfile.flush()
                    break
                self.wfile.write(b"%x\r\n" % len(chunk) + chunk + b"\r\n")
            else:
                self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        self.close_connection = True

    def hold(self):
        """Keeps the connection open and silent until the client goes away or HOLD seconds have passed."""
        self.connection.settimeout(HOLD)
        try:
            while self.connection.recv(1):
                pass
        except (OSError, ssl.SSLError):
            pass

    def drip_headers(self):
        """An answer whose header never ends: a line now and then keeps the connection busy, no body byte comes."""
        try:
            self.wfile.write(b"HTTP/1.0 200 OK\r\n")
            deadline = time.time() + HOLD
            line = 0
            while time.time() < deadline:
                self.wfile.write(b"X-Wait-%d: %d\r\n" % (line, line))
                self.wfile.flush()
                line += 1
                time.sleep(HEADER_PAUSE)
        except (BrokenPipeError, ConnectionResetError, OSError, ssl.SSLError):
            pass
        self.close_connection = True


class FixtureServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def __init__(self, root, cert, key, log_file=None):
        super().__init__(("127.0.0.1", 0), Handler)
        self.root = root
        self.requests = []
        self.log_file = log_file
        self.lock = threading.Lock()
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(cert, key)

    # The handshake runs in the request's own thread, so that a client that gives up on the certificate does not
    # hold up the listening loop.
    def get_request(self):
        sock, address = self.socket.accept()
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address

    def process_request_thread(self, request, client_address):
        try:
            request.do_handshake()
        except (ssl.SSLError, OSError):
            self.shutdown_request(request)
            return
        super().process_request_thread(request, client_address)

    def handle_error(self, request, client_address):
        pass

    def record(self, path):
        with self.lock:
            self.requests.append(path)
            if self.log_file:
                with open(self.log_file, "a") as log:
                    log.write(path + "\n")

    def take_requests(self):
        with self.lock:
            taken, self.requests = self.requests, []
            return taken

    @property
    def port(self):
        return self.server_address[1]


def wait_until(condition, seconds, what):
    """Looks at the condition until it holds; after the given seconds the wait fails, naming what it waited for."""
    deadline = time.time() + seconds
    while not condition():
        if time.time() >= deadline:
            raise AssertionError("waited %g s for %s" % (seconds, what))
        time.sleep(0.05)


def finish(process, seconds, what):
    """The output of a process started with pipes, once it ends; one still running after the given seconds is killed
    and the wait fails, naming what it waited for."""
    try:
        return process.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise AssertionError("waited %g s for %s" % (seconds, what)) from None


def start(root, certs, log_file=None):
    server = FixtureServer(root, certs["cert"], certs["key"], log_file)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def watch_for_stop(stop_file, ready_file, lifetime=3600):
    """Ends the server (and every connection it holds) once the stop file exists or its lifetime has passed; the
    ready file goes first, which tells a parent that cannot wait for the process that it is ending."""
    deadline = time.time() + lifetime
    while time.time() < deadline and not (stop_file and os.path.exists(stop_file)):
        time.sleep(0.1)
    try:
        os.remove(ready_file)
    except OSError:
        pass
    os._exit(0)


def main():
    global TRICKLE_BYTES, TRICKLE_PAUSE
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--certs", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--log")
    parser.add_argument("--trickle-bytes", type=int, default=TRICKLE_BYTES)
    parser.add_argument("--trickle-pause", type=float, default=TRICKLE_PAUSE)
    parser.add_argument("--stop-file")
    args = parser.parse_args()
    threading.Thread(target=watch_for_stop, args=(args.stop_file, args.ready), daemon=True).start()
    TRICKLE_BYTES, TRICKLE_PAUSE = args.trickle_bytes, args.trickle_pause
    certs = make_certificates(args.certs)
    server = FixtureServer(args.root, certs["cert"], certs["key"], args.log)
    with open(args.ready + ".tmp", "w") as ready:
        ready.write(str(server.port))
    os.replace(args.ready + ".tmp", args.ready)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
