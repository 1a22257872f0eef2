"""YouTube: sign-in and the resumable upload of the Data API (a session carrying the video's
details, then parts with Content-Range, resumed from the Range the server reports)."""

import json
import urllib.parse

import uploadcore

# The site files videos under numeric categories; the program offers their names.
CATEGORY_IDS = {
    "Film & Animation": "1", "Autos & Vehicles": "2", "Music": "10", "Pets & Animals": "15",
    "Sports": "17", "Travel & Events": "19", "Gaming": "20", "People & Blogs": "22",
    "Comedy": "23", "Entertainment": "24", "News & Politics": "25", "Howto & Style": "26",
    "Education": "27", "Science & Technology": "28", "Nonprofits & Activism": "29",
}


def range_end(response):
    """The offset after the last byte the server holds, from "Range: bytes=0-N"."""
    value = response.getheader("Range", "")
    if not value.startswith("bytes=0-"):
        return 0
    try:
        return int(value[len("bytes=0-"):]) + 1
    except ValueError:
        raise uploadcore.UploadError(308, "The site reported an unreadable range")


class GoogleAU(uploadcore.SiteUpload):
    site = "youtube"
    scope = "https://www.googleapis.com/auth/youtube.upload"

    def upload(self, connection, media, size, meta):
        s = self.settings()
        body = json.dumps({
            "snippet": {"title": meta["title"], "description": meta["description"], "tags": meta["tags"],
                        "categoryId": CATEGORY_IDS.get(meta["category"], "22")},
            "status": {"privacyStatus": meta["privacy"].lower()},
        }).encode("utf-8")
        headers = self.auth_headers()
        headers.update({"Content-Type": "application/json; charset=UTF-8",
                        "X-Upload-Content-Length": str(size), "X-Upload-Content-Type": "video/*"})
        query = urllib.parse.urlencode({"uploadType": "resumable", "part": "snippet,status"})
        status, response, answer = connection.request("POST", s.get("upload", "") + "?" + query, headers, body)
        if status != 200:
            raise uploadcore.UploadError(status, uploadcore.site_message(answer))
        session = response.getheader("Location", "")
        uploadcore.checked_address(session)
        self._upload.session = session
        self._upload.video_id = None

        def send_part(offset, data):
            headers = self.auth_headers()
            last = offset + len(data) - 1
            headers["Content-Range"] = "bytes %d-%d/%d" % (offset, last, size) if data else "bytes */%d" % size
            status, response, answer = connection.request("PUT", session, headers, data)
            if status == 308:
                return range_end(response)
            data = uploadcore.json_body(status, response, answer, (200, 201))
            if not data.get("id"):
                raise uploadcore.UploadError(status, "The site gave no video id")
            self._upload.video_id = str(data["id"])
            return None

        def server_offset(offset):
            headers = self.auth_headers()
            headers["Content-Range"] = "bytes */%d" % size
            status, response, answer = connection.request("PUT", session, headers, b"")
            if status == 308:
                return range_end(response)
            if status >= 500:
                return offset
            raise uploadcore.UploadError(status, uploadcore.site_message(answer))

        self.send_parts(media, size, 0, send_part, server_offset)
        return "https://www.youtube.com/watch?v=" + urllib.parse.quote(self._upload.video_id)

    def abandon(self, connection):
        session = getattr(self._upload, "session", None)
        if session:
            try:
                connection.request("DELETE", session, self.auth_headers())
            except (uploadcore.TransferDropped, uploadcore.UploadError):
                pass
