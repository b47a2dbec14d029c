#!/usr/bin/python3
"""Local update server for the tests: HTTPS on 127.0.0.1 with a test
certificate, serving a folder, and an HTTP CONNECT proxy in front of it.
Prints "PORTS <https> <proxy>" once both listen; logs each request and
each tunnel to --log so the tests can see what reached the network."""

import argparse
import base64
import functools
import http.server
import select
import socket
import socketserver
import ssl
import sys
import threading


def log_line(path, lock, text):
    with lock, open(path, "a", encoding="utf-8") as f:
        f.write(text + "\n")


class Files(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        log_line(self.server.log_path, self.server.lock, "GET " + self.path)


class Proxy(socketserver.StreamRequestHandler):
    def handle(self):
        # A client answers 407 with its credentials on the same connection.
        while True:
            line = self.rfile.readline(8192).decode("latin-1").strip()
            if not line:
                return
            headers = {}
            while True:
                h = self.rfile.readline(8192).decode("latin-1")
                if h in ("\r\n", "\n", ""):
                    break
                name, _, value = h.partition(":")
                headers[name.strip().lower()] = value.strip()
            method, target, _ = (line.split(" ") + ["", "", ""])[:3]
            auth = headers.get("proxy-authorization", "")
            want = self.server.auth
            if not want or auth == "Basic " + base64.b64encode(want.encode()).decode():
                break
            log_line(self.server.log_path, self.server.lock, "PROXY 407 " + target)
            self.wfile.write(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                             b"Proxy-Authenticate: Basic realm=\"test\"\r\n"
                             b"Content-Length: 0\r\n\r\n")
            self.wfile.flush()
        if method != "CONNECT":
            self.wfile.write(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
            return
        host, _, port = target.rpartition(":")
        log_line(self.server.log_path, self.server.lock, "PROXY CONNECT " + target)
        upstream = socket.create_connection((host, int(port)))
        self.wfile.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
        self.wfile.flush()
        ends = [self.connection, upstream]
        while True:
            ready, _, _ = select.select(ends, [], [], 30)
            if not ready:
                break
            for s in ready:
                data = s.recv(65536)
                if not data:
                    upstream.close()
                    return
                (upstream if s is self.connection else self.connection).sendall(data)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--proxy-auth", default="")
    a = p.parse_args()
    lock = threading.Lock()

    handler = functools.partial(Files, directory=a.root)
    https = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(a.cert, a.key)
    https.socket = context.wrap_socket(https.socket, server_side=True)
    https.log_path, https.lock = a.log, lock

    socketserver.ThreadingTCPServer.daemon_threads = True
    proxy = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Proxy)
    proxy.log_path, proxy.lock, proxy.auth = a.log, lock, a.proxy_auth

    for server in (https, proxy):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORTS %d %d" % (https.server_address[1], proxy.server_address[1]), flush=True)
    sys.stdin.read()  # ends when the test closes our input or goes away


if __name__ == "__main__":
    main()
