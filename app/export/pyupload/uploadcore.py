"""What the three site modules share: OAuth 2.0 sign-in with PKCE, checked HTTP requests and
the part loop of a resumable upload.

The program embeds the interpreter and offers the built-in module `vorlin_upload`: its
`settings` maps each site name to a read-only copy of that site's settings, and the reporter
handed to SetCallback is called as reporter(kind, text) with kind 1 (whole percent), 2 (the
video address) or 3 (the failure). Nothing here prints: failures travel through the reporter
or as exceptions, which the program logs with query values removed.
"""

import base64
import hashlib
import json
import os
import secrets
import socket
import threading
import types
import urllib.parse

import vorlin_upload

MAX_RETRIES_PER_PART = 3
DEFAULT_PART_SIZE = 8 * 1024 * 1024
TIMEOUT_SECONDS = 60


# The uploads under way: thread id -> (the upload's flags, its connection). abort_all reaches
# them from the program's GUI thread while their own threads wait on the network.
_running_lock = threading.Lock()
_running = {}


def abort_all():
    """Any thread: every upload under way stops now, even one waiting on a silent site; it
    ends as cancelled, without telling the site."""
    with _running_lock:
        running = list(_running.values())
    for flags, connection in running:
        flags.cancelled = True
        connection.abort()


class UploadError(Exception):
    """A failed exchange: the HTTP status (0 without an answer) and the site's message."""

    def __init__(self, status, message):
        super().__init__(status, message)
        self.status = status
        self.message = message

    def __str__(self):
        if self.status:
            return "HTTP %d: %s" % (self.status, self.message)
        return self.message


class TransferDropped(Exception):
    """The connection broke during a part; the server knows how much it kept."""


class UploadCancelled(Exception):
    """The user cancelled; the upload is abandoned before its next part."""


def checked_address(url):
    """The split address when it may be used: https anywhere, plain http only on 127.0.0.1."""
    parts = urllib.parse.urlsplit(url or "")
    if parts.scheme == "https" and parts.hostname:
        return parts
    if parts.scheme == "http" and parts.hostname == "127.0.0.1":
        return parts
    raise UploadError(0, "Refused address scheme or host: %s://%s" % (parts.scheme, parts.hostname or ""))


def site_message(body):
    """The human part of an error answer of any of the three sites."""
    try:
        data = json.loads(body.decode("utf-8"))
    except (ValueError, UnicodeDecodeError):
        text = body.decode("utf-8", "replace").strip()
        return text[:200] if text else "no message"
    if isinstance(data, dict):
        error = data.get("error", data.get("message"))
        if isinstance(error, dict):
            return str(error.get("message", error))
        if error is not None:
            return str(data.get("developer_message") or data.get("error_description") or error)
    return "no message"


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode("ascii")


class Connection:
    """One persistent connection to a host, reopened after a drop; certificates are always
    verified (against the system store plus the settings' extra CA file).

    http.client and ssl are imported at the first exchange: a module is loaded when its page
    is built, long before anything is sent, and these two make most of its import time."""

    def __init__(self, settings, user_agent):
        self.settings = settings
        self.user_agent = user_agent
        self._conn = None
        self._origin = None
        self._aborted = False

    def timeout(self):
        try:
            seconds = float(self.settings.get("timeout", TIMEOUT_SECONDS))
        except (TypeError, ValueError):
            seconds = TIMEOUT_SECONDS
        return seconds if seconds > 0 else TIMEOUT_SECONDS

    def abort(self):
        """Any thread: breaks the current exchange at once; later ones fail without trying."""
        self._aborted = True
        conn = self._conn
        sock = getattr(conn, "sock", None) if conn is not None else None
        if sock is not None:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def _context(self):
        import ssl
        context = ssl.create_default_context()
        extra = self.settings.get("ca_file", "")
        if extra:
            context.load_verify_locations(cafile=extra)
        return context

    def _open(self, parts):
        import http.client
        origin = (parts.scheme, parts.hostname, parts.port)
        if self._conn is not None and self._origin == origin:
            return self._conn
        self.close()
        if parts.scheme == "https":
            self._conn = http.client.HTTPSConnection(parts.hostname, parts.port, timeout=self.timeout(),
                                                     context=self._context())
        else:
            self._conn = http.client.HTTPConnection(parts.hostname, parts.port, timeout=self.timeout())
        self._origin = origin
        return self._conn

    def close(self):
        if self._conn is not None:
            self._conn.close()
        self._conn = None
        self._origin = None

    def request(self, method, url, headers=None, body=None):
        """(status, headers, body) of one exchange. A broken connection raises TransferDropped."""
        import http.client
        import ssl
        parts = checked_address(url)
        target = urllib.parse.urlunsplit(("", "", parts.path or "/", parts.query, ""))
        all_headers = {"User-Agent": self.user_agent}
        all_headers.update(headers or {})
        if self._aborted:
            raise TransferDropped("aborted")
        conn = self._open(parts)
        try:
            conn.request(method, target, body=body, headers=all_headers)
            response = conn.getresponse()
            data = response.read()
        except (http.client.HTTPException, ConnectionError, TimeoutError, OSError) as error:
            self.close()
            if isinstance(error, ssl.SSLCertVerificationError):
                raise UploadError(0, "Certificate not accepted")
            raise TransferDropped(str(error))
        if response.getheader("Connection", "").lower() == "close":
            self.close()
        return response.status, response, data


class SiteUpload:
    """The upload class of one site. The sign-in runs on the program's GUI thread; each upload
    runs on its own thread, so what belongs to one upload is kept per thread."""

    site = ""
    scope = ""

    def __init__(self):
        self._brand = "Vorlin"
        self._state = None
        self._verifier = None
        self._code = None
        self._sign_in_error = None
        self._upload = threading.local()

    # --- sign-in ---------------------------------------------------------------------------

    def settings(self):
        return vorlin_upload.settings.get(self.site, {})

    def user_agent(self):
        return "%s/1.0" % self._brand

    def redirect_address(self):
        return self.settings().get("redirect", "") + "/youtube.html"

    def SetBrand(self, brand):
        self._brand = str(brand) or "Vorlin"

    def GetLoginURL(self):
        s = self.settings()
        if not s.get("client_id"):
            return None
        checked_address(s.get("auth"))
        self._state = secrets.token_urlsafe(24)
        self._verifier = secrets.token_urlsafe(64)
        self._code = None
        self._sign_in_error = None
        challenge = b64url(hashlib.sha256(self._verifier.encode("ascii")).digest())
        query = urllib.parse.urlencode({
            "response_type": "code",
            "client_id": s["client_id"],
            "redirect_uri": self.redirect_address(),
            "scope": self.scope,
            "state": self._state,
            "code_challenge": challenge,
            "code_challenge_method": "S256",
        })
        return s["auth"] + "?" + query

    def VerifyRedirectURL(self, url):
        self._code = None
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(str(url)).query)
        state = query.get("state", [""])[0]
        if not self._state or not secrets.compare_digest(state, self._state):
            self._sign_in_error = "The sign-in answer does not belong to this sign-in."
            return False
        self._state = None
        if "error" in query:
            self._sign_in_error = query["error"][0]
            return False
        self._code = query.get("code", [""])[0] or None
        return self._code is not None

    def GetAccessToken(self):
        if not self._code:
            return None
        s = self.settings()
        form = urllib.parse.urlencode({
            "grant_type": "authorization_code",
            "code": self._code,
            "redirect_uri": self.redirect_address(),
            "client_id": s.get("client_id", ""),
            "code_verifier": self._verifier,
        }).encode("ascii")
        self._code = None
        connection = Connection(s, self.user_agent())
        try:
            status, _, body = connection.request("POST", s.get("token"), {
                "Content-Type": "application/x-www-form-urlencoded", "Accept": "application/json"}, form)
        except TransferDropped:
            return None
        finally:
            connection.close()
        if status != 200:
            return None
        try:
            token = json.loads(body.decode("utf-8")).get("access_token")
        except (ValueError, UnicodeDecodeError, AttributeError):
            return None
        return token if isinstance(token, str) and token else None

    # --- upload ----------------------------------------------------------------------------

    def SetAccessToken(self, token):
        self._upload.token = str(token)

    def SetCallback(self, reporter):
        self._upload.reporter = reporter
        # A plain object, not the thread-local one: abort_all sets it from another thread.
        self._upload.flags = types.SimpleNamespace(cancelled=False)

    def CancelUpload(self):
        """Called on the upload's own thread: the upload stops before its next part."""
        self.flags().cancelled = True

    def flags(self):
        flags = getattr(self._upload, "flags", None)
        if flags is None:
            flags = self._upload.flags = types.SimpleNamespace(cancelled=False)
        return flags

    def report(self, kind, text):
        reporter = getattr(self._upload, "reporter", None)
        if reporter is not None:
            reporter(kind, text)

    def check_cancel(self):
        if self.flags().cancelled:
            raise UploadCancelled()

    def auth_headers(self):
        return {"Authorization": "Bearer " + getattr(self._upload, "token", "")}

    def StartUpload(self, file_name, title, description, privacy, tags, category):
        s = self.settings()
        connection = Connection(s, self.user_agent())
        with _running_lock:
            _running[threading.get_ident()] = (self.flags(), connection)
        try:
            size = os.path.getsize(file_name)
            with open(file_name, "rb") as media:
                address = self.upload(connection, media, size, {
                    "title": title, "description": description, "privacy": privacy,
                    "tags": [t.strip() for t in tags.split(",") if t.strip()], "category": category})
            self.report(2, address)
        except UploadCancelled:
            if not connection._aborted:
                self.abandon(connection)
        except UploadError as error:
            self.report(3, str(error))
        except TransferDropped as error:
            self.report(3, "Connection lost: %s" % error)
        except OSError as error:
            self.report(3, "Can't read the video: %s" % error.strerror)
        finally:
            with _running_lock:
                _running.pop(threading.get_ident(), None)
            connection.close()

    def part_size(self):
        try:
            size = int(self.settings().get("part_size", DEFAULT_PART_SIZE))
        except (TypeError, ValueError):
            size = DEFAULT_PART_SIZE
        return max(size, 256 * 1024)

    def send_parts(self, media, size, offset, send_part, server_offset):
        """Sends the file from `offset` in parts. send_part(offset, data) gives the server's new
        offset, or None once the site holds the whole video; server_offset() asks the site
        after a failed part. A part is tried at most MAX_RETRIES_PER_PART more times, and only
        after drops and server errors; whole percents are reported as they change."""
        last_percent = -1
        while True:
            self.check_cancel()
            tries = 0
            while True:
                media.seek(offset)
                data = media.read(self.part_length(offset))
                try:
                    result = send_part(offset, data)
                    break
                except (TransferDropped, UploadError) as error:
                    retryable = isinstance(error, TransferDropped) or error.status >= 500
                    tries += 1
                    if not retryable or tries > MAX_RETRIES_PER_PART:
                        raise
                    self.check_cancel()
                    try:
                        offset = server_offset(offset)
                    except TransferDropped:
                        pass
            if result is None:
                if last_percent != 100:
                    self.report(1, "100")
                return
            if not data and result <= offset:
                raise UploadError(0, "The site does not take the end of the video")
            offset = result
            percent = min(int(offset * 100 / size), 100) if size else 100
            if percent != last_percent:
                last_percent = percent
                self.report(1, str(percent))

    def part_length(self, offset):
        return self.part_size()

    def upload(self, connection, media, size, meta):
        raise NotImplementedError

    def abandon(self, connection):
        """Tells the site that the upload is given up; failures here change nothing."""


def json_body(status, response, body, expected):
    """The decoded JSON answer of an exchange that must end with one of `expected`."""
    if status not in expected:
        raise UploadError(status, site_message(body))
    try:
        data = json.loads(body.decode("utf-8")) if body else {}
    except (ValueError, UnicodeDecodeError):
        raise UploadError(status, "The site answered something unreadable")
    if not isinstance(data, dict):
        raise UploadError(status, "The site answered something unreadable")
    return data
