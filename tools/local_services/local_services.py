#!/usr/bin/python3
"""Local stand-ins of the maker's services, for the demo and the tests.

One process plays the version service (HTTP), the report service (HTTPS, which
also serves the download-guide page) and the three download mirrors (HTTP),
each on its host:port from the command line, loopback only.

What each endpoint answers comes from a JSON behaviour file, read anew on every
request, so a test may change it between requests:

  {"version": {"mode": "answer", "body": "{\"code\":0,\"durl\":\"http://...\"}"},
   "report":  {"mode": "answer"},
   "mirror1": {"mode": "file"}, "mirror2": {"mode": "refused"}, ...}

Modes: answer (status, body, or parts sent one by one part_delay seconds apart
without a size), file (the file named by the path's last component in the files
folder), not_found (a 404 HTML page), empty (200, no body), chunked (the file
without a size), redirect (status, default 302, to location), redirect_loop
(302 to itself), reset (half the file, then a TCP reset), wrong_length (the
file announced as length bytes, sent whole, then the connection closed),
redirect_leaving_excess (302 with an empty body to location followed by the
request's file name, and a moment later the excess text on the same
connection; requests under location get the file), silent (no answer until the
client gives up, at most 30 s), hang_up (the request read, the connection closed
without a byte of answer), refused (nothing listens: the endpoint closes its
listening sockets, and listens again once its mode is another).

The file is also watched: each change is applied to the listening sockets and then
copied, byte for byte, to the file's name with ".applied" added, so that whoever
wrote it can wait until a refusal (or its end) holds.

With --foreign, one more HTTPS endpoint answers as the report service does, with
the certificate given by --foreign-cert and --foreign-key: one from an authority
that the machine may trust but the installer does not carry.

Hostile mirrors, each holding the connection until the client hangs up, at most
limit seconds (default 90): headers_then_silent (the file's headers, then no
body), trickle (the file announced, then burst bytes, default 1, every byte_delay
seconds, default 20), endless (a body without a size that never ends), large (size bytes,
announced with Content-Length unless length is false).

Every request is appended to the request log before it is answered, one line:
endpoint TAB method TAB path TAB hex(header lines) TAB hex(body). The ready file
is written once every endpoint that is not refused listens.

A port 0 takes a free port, which the endpoint keeps while the program runs (also
across a refusal); with --hosts, the file named there is written before the ready
file: "endpoint=host:port" items apart by blanks, one per endpoint, with the ports
they got.
"""

import argparse
import errno
import ipaddress
import json
import os
import select
import socket
import ssl
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DEFAULTS = {
    "version": {"mode": "answer", "body": '{"code":1,"msg":"no version"}'},
    "report": {"mode": "answer", "body": '{"code":0,"msg":"ok"}'},
    "mirror1": {"mode": "file"},
    "mirror2": {"mode": "file"},
    "mirror3": {"mode": "file"},
    "foreign": {"mode": "answer", "body": '{"code":0,"msg":"ok"}'},
}
TLS_ENDPOINTS = ("report", "foreign")
GUIDE_PATH = "/ovelstra-download-guide-en-win.html"
GUIDE_PAGE = b"<html><body><h1>Ovelstra download guide</h1></body></html>\n"
NOT_FOUND_PAGE = b"<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\n"
SILENCE_LIMIT = 30.0
HOSTILE_LIMIT = 90.0
CHUNK = 256 * 1024
# Long enough for the client to take the redirect as complete and send its next request.
EXCESS_DELAY = 0.3
# How often the behaviour file is looked at for a change of the listening sockets.
WATCH_INTERVAL = 0.02
# Free ports tried for an endpoint on two addresses before giving up.
PORT_ATTEMPTS = 20


class Services:
    def __init__(self, arguments):
        self.behaviour_file = arguments.behaviour
        self.files = arguments.files
        self.log_path = arguments.log
        self.log_lock = threading.Lock()

    def behaviour_text(self):
        try:
            with open(self.behaviour_file, "rb") as source:
                return source.read()
        except OSError:
            return b""

    def behaviour(self, endpoint, text=None):
        chosen = dict(DEFAULTS[endpoint])
        try:
            chosen.update(json.loads(self.behaviour_text() if text is None else text).get(endpoint, {}))
        except ValueError:
            pass
        return chosen

    def record(self, endpoint, method, path, headers, body):
        header_block = "".join(f"{name}: {value}\r\n" for name, value in headers.items()).encode("latin-1")
        line = "\t".join([endpoint, method, path, header_block.hex(), body.hex()]) + "\n"
        with self.log_lock, open(self.log_path, "a", encoding="ascii") as log:
            log.write(line)


def make_handler(services, endpoint, serves_guide):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "HarnwickLocal/1.0"
        # Headers and body leave in separate writes: with Nagle's algorithm the body would
        # wait for the client's delayed acknowledgement, 40 ms on every answer.
        disable_nagle_algorithm = True

        def log_message(self, *_):
            pass

        def do_GET(self):
            self.serve(b"")

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            self.serve(self.rfile.read(length))

        def serve(self, body):
            services.record(endpoint, self.command, self.path, self.headers, body)
            if serves_guide and self.command == "GET" and self.path == GUIDE_PATH:
                return self.send_body(200, GUIDE_PAGE, "text/html")
            behaviour = services.behaviour(endpoint)
            getattr(self, "mode_" + behaviour["mode"])(behaviour)

        def send_body(self, status, payload, content_type="text/plain"):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            self.wfile.write(payload)

        # A 200 answer announcing a body of `size` bytes, which the caller sends.
        def send_announcement(self, size):
            self.send_response(200)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Content-Length", str(size))
            self.end_headers()

        def send_chunked(self, status, pieces, delay=0.0):
            self.send_response(status)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for piece in pieces:
                if piece:
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                    self.wfile.flush()
                if delay:
                    time.sleep(delay)
            self.wfile.write(b"0\r\n\r\n")

        def served_file(self):
            name = os.path.basename(self.path.split("?", 1)[0])
            path = os.path.join(services.files, name)
            return path if name and os.path.isfile(path) else None

        def mode_answer(self, behaviour):
            status = int(behaviour.get("status", 200))
            if "parts" in behaviour:
                pieces = [part.encode("latin-1") for part in behaviour["parts"]]
                return self.send_chunked(status, pieces, float(behaviour.get("part_delay", 0.05)))
            self.send_body(status, behaviour.get("body", "").encode("latin-1"), "application/json")

        def mode_file(self, _):
            path = self.served_file()
            if not path:
                return self.mode_not_found(_)
            self.send_announcement(os.path.getsize(path))
            with open(path, "rb") as source:
                while piece := source.read(CHUNK):
                    self.wfile.write(piece)

        def mode_chunked(self, _):
            path = self.served_file()
            if not path:
                return self.mode_not_found(_)
            with open(path, "rb") as source:
                self.send_chunked(200, iter(lambda: source.read(CHUNK), b""))

        def mode_not_found(self, _):
            self.send_body(404, NOT_FOUND_PAGE, "text/html")

        def mode_empty(self, _):
            self.send_body(200, b"", "application/zip")

        def mode_redirect(self, behaviour):
            self.send_response(int(behaviour.get("status", 302)))
            self.send_header("Location", behaviour["location"])
            self.send_header("Content-Length", "0")
            self.end_headers()

        def mode_redirect_leaving_excess(self, behaviour):
            location = behaviour["location"]
            if self.path.startswith(location):
                return self.mode_file(behaviour)
            self.mode_redirect({"location": location + os.path.basename(self.path.split("?", 1)[0])})
            self.wfile.flush()
            time.sleep(EXCESS_DELAY)
            self.wfile.write(behaviour["excess"].encode("latin-1"))

        def mode_redirect_loop(self, _):
            self.mode_redirect({"location": self.path})

        def served_bytes(self):
            path = self.served_file()
            if not path:
                return None
            with open(path, "rb") as source:
                return source.read()

        def mode_reset(self, _):
            data = self.served_bytes()
            if data is None:
                return self.mode_not_found(_)
            self.send_announcement(len(data))
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
            self.close_connection = True

        def mode_wrong_length(self, behaviour):
            data = self.served_bytes()
            if data is None:
                return self.mode_not_found(behaviour)
            self.send_announcement(int(behaviour["length"]))
            self.wfile.write(data)
            self.close_connection = True

        def mode_hang_up(self, _):
            self.close_connection = True

        # A connection made before the listening sockets closed: its next request is hung up on.
        mode_refused = mode_hang_up

        def mode_silent(self, _):
            # Wait until the client hangs up, so a test never outlives its own time-out.
            select.select([self.connection], [], [], SILENCE_LIMIT)
            self.close_connection = True

        def client_hung_up(self, seconds):
            # The client sends nothing more after its request: readable means it closed.
            readable, _, _ = select.select([self.connection], [], [], max(seconds, 0.0))
            return bool(readable)

        def mode_headers_then_silent(self, behaviour):
            path = self.served_file()
            if not path:
                return self.mode_not_found(behaviour)
            self.send_announcement(os.path.getsize(path))
            self.client_hung_up(float(behaviour.get("limit", HOSTILE_LIMIT)))
            self.close_connection = True

        def mode_trickle(self, behaviour):
            data = self.served_bytes()
            if data is None:
                return self.mode_not_found(behaviour)
            delay = float(behaviour.get("byte_delay", 20))
            burst = int(behaviour.get("burst", 1))
            deadline = time.monotonic() + float(behaviour.get("limit", HOSTILE_LIMIT))
            self.send_announcement(len(data))
            for at in range(0, len(data), burst):
                self.wfile.write(data[at : at + burst])
                if self.client_hung_up(min(delay, deadline - time.monotonic())) or time.monotonic() >= deadline:
                    break
            self.close_connection = True

        def mode_endless(self, behaviour):
            deadline = time.monotonic() + float(behaviour.get("limit", HOSTILE_LIMIT))
            zeros = bytes(CHUNK)
            # A client that hangs up ends the writes with a broken pipe.
            self.send_chunked(200, iter(lambda: zeros if time.monotonic() < deadline else b"", b""))
            self.close_connection = True

        def mode_large(self, behaviour):
            size = int(behaviour["size"])
            pieces = (bytes(min(CHUNK, size - at)) for at in range(0, size, CHUNK))
            if not behaviour.get("length", True):
                return self.send_chunked(200, pieces)
            self.send_announcement(size)
            for piece in pieces:
                self.wfile.write(piece)

    return Handler


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, handler, family, tls):
        self.address_family = family
        self.tls = tls
        super().__init__(address, handler)

    def handle_error(self, request, client_address):
        # A client that hangs up mid-answer is part of the tests, not an error to print.
        pass

    def finish_request(self, request, client_address):
        # The TLS handshake runs on the request's own thread, never blocking the listener.
        if self.tls:
            request.settimeout(10)
            try:
                request = self.tls.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return
            request.settimeout(None)
        super().finish_request(request, client_address)


def listen_addresses(host_port, default_port):
    host, _, port = host_port.rpartition(":") if ":" in host_port else (host_port, "", str(default_port))
    port = int(port)
    if host != "localhost" and not ipaddress.ip_address(host).is_loopback:
        sys.exit(f"local_services: {host} is not a loopback address")
    if host == "localhost":
        return [("127.0.0.1", port, socket.AF_INET), ("::1", port, socket.AF_INET6)]
    return [(host, port, socket.AF_INET)]


def bind(host, port, handler, family, tls, patience):
    """Binds, waiting a bounded while for a port that a previous run still holds."""
    deadline = time.monotonic() + patience
    while True:
        try:
            return Server((host, port), handler, family, tls)
        except OSError as error:
            if error.errno != errno.EADDRINUSE or time.monotonic() > deadline:
                raise
            time.sleep(0.1)


def bind_on_one_port(addresses, handler, tls, patience):
    """Binds every address on the same port; a port 0 is the one the first address got.
    None when a port got that way is taken on another address."""
    picked = addresses[0][1] == 0
    servers = []
    port = addresses[0][1]
    for host, _, family in addresses:
        try:
            servers.append(bind(host, port, handler, family, tls, 0 if servers and picked else patience))
        except OSError as error:
            if picked and servers and error.errno == errno.EADDRINUSE:
                for server in servers:
                    server.server_close()
                return None
            if family == socket.AF_INET6:
                continue
            sys.exit(f"local_services: cannot listen on {host}:{port}: {error}")
        port = servers[0].server_address[1]
    return servers


def server_tls(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


class Listeners:
    """Each endpoint's listening sockets, open while its mode is not refused."""

    def __init__(self, services, arguments, tls):
        self.services = services
        self.arguments = arguments
        self.tls = tls
        self.open = {}
        # Each endpoint's host:port as it listens, its port once got kept for listening again.
        self.hosts = {}

    def endpoints(self):
        return [endpoint for endpoint in DEFAULTS if getattr(self.arguments, endpoint)]

    # Every endpoint listens once, so that one refused from the start has its port too.
    def start(self, text):
        for endpoint in self.endpoints():
            self.listen(endpoint)
        self.apply(text)

    def apply(self, text):
        for endpoint in self.endpoints():
            refused = self.services.behaviour(endpoint, text)["mode"] == "refused"
            if refused and endpoint in self.open:
                self.close(endpoint)
            elif not refused and endpoint not in self.open:
                self.listen(endpoint)

    def listen(self, endpoint):
        handler = make_handler(self.services, endpoint, endpoint in TLS_ENDPOINTS)
        tls = self.tls.get(endpoint)
        host_port = self.hosts.get(endpoint, getattr(self.arguments, endpoint))
        addresses = listen_addresses(host_port, 443 if tls else 80)
        for _ in range(PORT_ATTEMPTS):
            servers = bind_on_one_port(addresses, handler, tls, self.arguments.bind_wait)
            if servers:
                break
        else:
            sys.exit(f"local_services: found no port free on every address of {host_port}")
        for server in servers:
            threading.Thread(target=server.serve_forever, args=(WATCH_INTERVAL,), daemon=True).start()
        self.open[endpoint] = servers
        host = host_port.rpartition(":")[0] if ":" in host_port else host_port
        self.hosts[endpoint] = f"{host}:{servers[0].server_address[1]}"

    # Answers under way go on; a new connection is refused by the system.
    def close(self, endpoint):
        for server in self.open.pop(endpoint):
            server.shutdown()
            server.server_close()


def write_whole(path, data):
    staging = path + ".new"
    with open(staging, "wb") as target:
        target.write(data)
    os.replace(staging, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("version", "report", "mirror1", "mirror2", "mirror3"):
        parser.add_argument("--" + name, required=True, help="host:port of the endpoint")
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--foreign", help="host:port of the HTTPS endpoint with the foreign certificate")
    parser.add_argument("--foreign-cert")
    parser.add_argument("--foreign-key")
    parser.add_argument("--files", required=True, help="folder the mirrors serve")
    parser.add_argument("--behaviour", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--hosts", help="file to write the endpoints' host:port to, before the ready file")
    parser.add_argument("--bind-wait", type=float, default=15.0, help="seconds to wait for a busy port")
    parser.add_argument("--lifetime", type=float, default=600.0, help="seconds until the program ends by itself")
    arguments = parser.parse_args()

    services = Services(arguments)
    tls = {"report": server_tls(arguments.cert, arguments.key)}
    if arguments.foreign:
        tls["foreign"] = server_tls(arguments.foreign_cert, arguments.foreign_key)
    listeners = Listeners(services, arguments, tls)
    applied = None
    end = time.monotonic() + arguments.lifetime
    while time.monotonic() < end:
        text = services.behaviour_text()
        if text != applied:
            if applied is None:
                listeners.start(text)
            else:
                listeners.apply(text)
            write_whole(arguments.behaviour + ".applied", text)
            if applied is None:
                if arguments.hosts:
                    hosts = " ".join(f"{endpoint}={host}" for endpoint, host in listeners.hosts.items())
                    write_whole(arguments.hosts, (hosts + "\n").encode("ascii"))
                write_whole(arguments.ready, f"{os.getpid()}\n".encode("ascii"))
            applied = text
        time.sleep(WATCH_INTERVAL)


if __name__ == "__main__":
    main()
