"""A mail server for tests: it keeps every message it is given as a JSON file in a folder.

Each file holds the envelope and what an independent MIME parser makes of the message: its headers, the text of
its body and its attachments in base64.
"""

import argparse
import base64
import email
import email.policy
import json
import os
import signal
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


class Keeper:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        body = message.get_body(preferencelist=("plain", "html"))
        kept = {
            "from": envelope.mail_from,
            "recipients": envelope.rcpt_tos,
            "headers": [[name, str(value)] for name, value in message.items()],
            "bodyType": body.get_content_type() if body else "",
            "body": body.get_content() if body else "",
            "attachments": [
                {
                    "name": part.get_filename(),
                    "type": part.get_content_type(),
                    "bytes": base64.b64encode(part.get_content()).decode("ascii"),
                }
                for part in message.iter_attachments()
            ],
            "encrypted": session.ssl is not None,
        }
        self.count += 1
        path = os.path.join(self.folder, "%03d.json" % self.count)
        with open(path + ".new", "w", encoding="utf-8") as file:
            json.dump(kept, file, ensure_ascii=False)
        os.rename(path + ".new", path)
        return "250 Message kept"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--certificate")
    parser.add_argument("--key")
    parser.add_argument("--login", help="user:password that must authenticate")
    parser.add_argument("--ready", help="a file to write once the server listens")
    options = parser.parse_args()

    parameters = {}
    if options.certificate:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(options.certificate, options.key)
        parameters.update(tls_context=context, require_starttls=True)
    if options.login:
        user, password = options.login.split(":", 1)

        def check(server, session, envelope, mechanism, data):
            good = data.login.decode() == user and data.password.decode() == password
            return AuthResult(success=good, handled=False)

        parameters.update(authenticator=check, auth_required=True, auth_require_tls=bool(options.certificate))

    controller = Controller(Keeper(options.folder), hostname="127.0.0.1", port=options.port, **parameters)
    controller.start()
    if options.ready:
        with open(options.ready, "w", encoding="utf-8") as file:
            file.write(str(options.port))
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
