"""A stateful stand-in for the three video sites, on 127.0.0.1 only.

It speaks the sign-in (authorization page that consents at once, token exchange with PKCE)
and the upload exchanges of our upload modules: YouTube's resumable session, Vimeo's tus
upload and Facebook's start/transfer/finish phases. Started by the tests as
    python3 fake_upload_service.py [CERT KEY]
it prints its port on the first line of standard output. GET /control?name=value sets a
switch, GET /state answers what it saw as JSON, GET /mint?site=S hands out a valid token
without a sign-in. With FAKE_UPLOAD_STORE naming a folder, the bytes each upload keeps are
also written to <folder>/<upload id>.bin, so a test can read the video back. Switches:
    drop=N     the next N upload parts break mid-transfer (half the part is kept)
    fail500=N  the next N upload parts answer 500
    fail401=1  creating an upload answers 401
    perm=1     every upload part answers 500
    slow=MS    every upload part waits MS milliseconds first
    garbage=1  creating an upload answers unreadable text
"""

import base64
import hashlib
import http.server
import json
import os
import secrets
import socket
import ssl
import sys
import threading
import time
import urllib.parse

lock = threading.Lock()
switches = {"drop": 0, "fail500": 0, "fail401": 0, "perm": 0, "slow": 0, "garbage": 0}
codes = {}      # code -> (site, challenge, redirect)
tokens = set()
uploads = {}    # id -> record
base = ""

PAGES = {
    "/youtube.html": "<html><head><title>Signed in</title></head><body>You may close this window.</body></html>",
    "/links.html": "<html><head><title>Links</title></head><body><a id='go' href='/hop'>next</a></body></html>",
    "/input.html": "<html><head><title>Input</title></head><body>"
                   "<input id='field' autofocus onkeyup=\"document.title='typed:'+this.value\"></body></html>",
    "/alert.html": "<html><head><title>Alert</title></head><body>"
                   "<script>alert('hello');confirm('sure?');document.title='after-alert'</script></body></html>",
}


def new_upload(site, meta, size):
    upload_id = secrets.token_hex(6)
    uploads[upload_id] = {"site": site, "meta": meta, "size": size, "received": 0, "parts": 0,
                          "complete": False, "abandoned": False, "md5": hashlib.md5(), "id": upload_id,
                          "first_part_at": 0.0}
    return upload_id


def store(record, data):
    folder = os.environ.get("FAKE_UPLOAD_STORE")
    if folder:
        with open(os.path.join(folder, record["id"] + ".bin"), "ab") as kept:
            kept.write(data)


def public_state():
    result = {}
    for key, record in uploads.items():
        item = dict(record)
        item.pop("id", None)
        item["md5"] = record["md5"].hexdigest()
        result[key] = item
    return {"uploads": result, "tokens": len(tokens)}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=None, content_type="application/json"):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode("utf-8")
        elif isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        if body or status not in (204, 308):
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def body(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        return self.rfile.read(length) if length else b""

    def authorized(self):
        value = self.headers.get("Authorization", "")
        return value.startswith("Bearer ") and value[7:] in tokens

    def part_switches(self):
        """What happens to this part: 'drop', 'fail' or None, after the slow wait."""
        with lock:
            slow = switches["slow"]
            if switches["perm"]:
                return "fail", slow
            if switches["drop"] > 0:
                switches["drop"] -= 1
                return "drop", slow
            if switches["fail500"] > 0:
                switches["fail500"] -= 1
                return "fail", slow
        return None, slow

    def take_part(self, record, offset, keep_partial=True):
        """Reads the part body into the record: (True, data), or (False, None) after a drop or
        a 500, or (False, text) for a part at the wrong offset. A dropped part keeps its first
        half where the site's protocol resumes inside a part."""
        length = int(self.headers.get("Content-Length", "0") or 0)
        with lock:
            if not record["first_part_at"]:
                record["first_part_at"] = time.time()
        action, slow = self.part_switches()
        if slow:
            time.sleep(slow / 1000.0)
        if action == "drop":
            kept = self.rfile.read(length // 2)
            with lock:
                if keep_partial and offset == record["received"]:
                    record["received"] += len(kept)
                    record["md5"].update(kept)
                    store(record, kept)
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return False, None
        data = self.rfile.read(length)
        if action == "fail":
            self.reply(500, {"error": {"message": "Backend Error"}})
            return False, None
        with lock:
            if offset != record["received"]:
                return False, "offset %d, expected %d" % (offset, record["received"])
            record["received"] += len(data)
            record["parts"] += 1
            record["md5"].update(data)
            store(record, data)
        return True, data

    # --- routing ---------------------------------------------------------------------------

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        if url.path in PAGES:
            return self.reply(200, PAGES[url.path], content_type="text/html")
        if url.path == "/hop":
            return self.reply(302, "", {"Location": "/youtube.html?from=hop"}, "text/html")
        if url.path == "/control":
            with lock:
                for key, value in query.items():
                    switches[key] = int(value)
            return self.reply(200, switches)
        if url.path == "/mint":
            token = "tok-%s-%s" % (query.get("site", ""), secrets.token_hex(8))
            with lock:
                tokens.add(token)
            return self.reply(200, {"access_token": token})
        if url.path == "/state":
            with lock:
                return self.reply(200, public_state())
        site, _, rest = url.path.strip("/").partition("/")
        if rest == "auth":
            code = secrets.token_urlsafe(12)
            with lock:
                codes[code] = (site, query.get("code_challenge", ""), query.get("redirect_uri", ""))
            target = query.get("redirect_uri", "") + "?" + urllib.parse.urlencode(
                {"code": code, "state": query.get("state", "")})
            return self.reply(302, "", {"Location": target}, "text/html")
        return self.reply(404, {"error": "not found"})

    def do_HEAD(self):
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.strip("/").split("/")
        if len(parts) == 3 and parts[:2] == ["vimeo", "tus"] and parts[2] in uploads:
            return self.reply(200, b"", {"Upload-Offset": str(uploads[parts[2]]["received"]),
                                         "Tus-Resumable": "1.0.0"})
        return self.reply(404)

    def do_DELETE(self):
        parts = urllib.parse.urlsplit(self.path).path.strip("/").split("/")
        self.body()
        if len(parts) == 3 and parts[2] in uploads:
            with lock:
                uploads[parts[2]]["abandoned"] = True
            return self.reply(204)
        return self.reply(404)

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        site, _, rest = url.path.strip("/").partition("/")
        if rest == "token":
            form = dict(urllib.parse.parse_qsl(self.body().decode("utf-8")))
            with lock:
                entry = codes.pop(form.get("code", ""), None)
            verifier = form.get("code_verifier", "").encode("ascii")
            challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=").decode()
            if not entry or entry[0] != site or entry[1] != challenge or entry[2] != form.get("redirect_uri"):
                return self.reply(400, {"error": "invalid_grant"})
            token = "tok-%s-%s" % (site, secrets.token_hex(8))
            with lock:
                tokens.add(token)
            return self.reply(200, {"access_token": token, "token_type": "Bearer", "expires_in": 3600})
        if rest == "upload" and site == "facebook":
            return self.facebook()
        if rest == "upload":
            body = self.body()
            if switches["fail401"] or not self.authorized():
                return self.reply(401, {"error": {"message": "Invalid Credentials"}})
            if switches["garbage"]:
                return self.reply(200, "<<garbage>>", {"Location": "nowhere"}, "text/plain")
            meta = json.loads(body.decode("utf-8"))
            if site == "youtube":
                with lock:
                    upload_id = new_upload(site, meta, int(self.headers.get("X-Upload-Content-Length", "0")))
                return self.reply(200, b"", {"Location": "%s/youtube/session/%s" % (base, upload_id)})
            with lock:
                upload_id = new_upload(site, meta, int(meta["upload"]["size"]))
            return self.reply(200, {"upload": {"upload_link": "%s/vimeo/tus/%s" % (base, upload_id)},
                                    "link": "https://vimeo.com/%s" % upload_id})
        return self.reply(404, {"error": "not found"})

    def do_PUT(self):
        parts = urllib.parse.urlsplit(self.path).path.strip("/").split("/")
        if len(parts) != 3 or parts[:2] != ["youtube", "session"] or parts[2] not in uploads:
            self.body()
            return self.reply(404, {"error": {"message": "No such session"}})
        record = uploads[parts[2]]
        if not self.authorized():
            self.body()
            return self.reply(401, {"error": {"message": "Invalid Credentials"}})
        content_range = self.headers.get("Content-Range", "")
        held = {"Range": "bytes=0-%d" % (record["received"] - 1)} if record["received"] else {}
        if content_range.startswith("bytes */"):
            self.body()
            if record["complete"]:
                return self.reply(200, {"id": parts[2]})
            return self.reply(308, b"", held)
        offset = int(content_range[6:].split("-")[0])
        ok, data = self.take_part(record, offset)
        if not ok:
            if data is not None:
                return self.reply(400, {"error": {"message": data}})
            return None
        if record["received"] >= record["size"]:
            record["complete"] = True
            return self.reply(201, {"id": parts[2], "kind": "youtube#video"})
        return self.reply(308, b"", {"Range": "bytes=0-%d" % (record["received"] - 1)})

    def do_PATCH(self):
        parts = urllib.parse.urlsplit(self.path).path.strip("/").split("/")
        if len(parts) != 3 or parts[2] not in uploads or not self.authorized():
            self.body()
            return self.reply(404 if len(parts) != 3 or parts[2] not in uploads else 401,
                              {"error": "Invalid upload"})
        record = uploads[parts[2]]
        offset = int(self.headers.get("Upload-Offset", "-1"))
        ok, data = self.take_part(record, offset)
        if not ok:
            if data is not None:
                return self.reply(409, {"error": data})
            return None
        if record["received"] >= record["size"]:
            record["complete"] = True
        return self.reply(204, b"", {"Upload-Offset": str(record["received"]), "Tus-Resumable": "1.0.0"})

    def facebook(self):
        content_type = self.headers.get("Content-Type", "")
        if not content_type.startswith("multipart/form-data"):
            form = dict(urllib.parse.parse_qsl(self.body().decode("utf-8")))
            if switches["fail401"] or not self.authorized():
                return self.reply(401, {"error": {"message": "Invalid OAuth access token."}})
            if form.get("upload_phase") == "start":
                with lock:
                    upload_id = new_upload("facebook", {}, int(form["file_size"]))
                return self.reply(200, {"upload_session_id": upload_id, "video_id": "9" + upload_id,
                                        "start_offset": "0", "end_offset": str(min(1 << 20, int(form["file_size"])))})
            if form.get("upload_phase") == "finish" and form.get("upload_session_id") in uploads:
                record = uploads[form["upload_session_id"]]
                record["meta"] = {k: v for k, v in form.items() if k not in ("upload_phase",)}
                return self.reply(200, {"success": record["received"] >= record["size"]})
            return self.reply(400, {"error": {"message": "Bad phase"}})
        boundary = content_type.split("boundary=", 1)[1].encode("ascii")
        length = int(self.headers.get("Content-Length", "0"))
        # Fields come first and the chunk last, as the module writes them; the part's data
        # is read through take_part so that drops and failures behave like the other sites.
        head = b""
        while b"filename=" not in head or not head.endswith(b"\r\n\r\n"):
            line = self.rfile.readline()
            if not line:
                return None
            head += line
        tail = len(b"\r\n--") + len(boundary) + len(b"--\r\n")
        fields = {}
        for block in head.split(b"--" + boundary)[1:]:
            name_start = block.find(b'name="')
            if name_start < 0 or b"filename=" in block:
                continue
            name = block[name_start + 6:block.find(b'"', name_start + 6)].decode()
            fields[name] = block.split(b"\r\n\r\n", 1)[1].rstrip(b"\r\n").decode()
        record = uploads.get(fields.get("upload_session_id"))
        if record is None or not self.authorized():
            self.rfile.read(length - len(head))
            return self.reply(401 if record else 400, {"error": {"message": "Bad session or token"}})
        self.headers.replace_header("Content-Length", str(length - len(head) - tail))
        ok, data = self.take_part(record, int(fields.get("start_offset", "-1")), keep_partial=False)
        if not self.close_connection:
            self.rfile.read(tail)
        if not ok:
            if data is not None:
                return self.reply(400, {"error": {"message": data}})
            return None
        start = record["received"]
        return self.reply(200, {"start_offset": str(start),
                                "end_offset": str(min(start + (1 << 20), record["size"]))})


def main():
    global base
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    scheme = "http"
    if len(sys.argv) >= 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    base = "%s://127.0.0.1:%d" % (scheme, server.server_address[1])
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
