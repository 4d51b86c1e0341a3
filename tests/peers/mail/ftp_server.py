"""A real FTP server for the tests: pyftpdlib on 127.0.0.1, one user.

Usage: ftp_server.py ROOT USER PASSWORD [PORT]
PORT 0 (the default) takes a free port. Prints the port on the first line of stdout, then serves
until killed; prints "error" instead when the port cannot be bound.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password = sys.argv[1:4]
    port = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0.01  # refuse a bad login at once
    Handler.passive_ports = None
    try:
        server = FTPServer(("127.0.0.1", port), Handler)
    except OSError:
        print("error", flush=True)
        return
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
