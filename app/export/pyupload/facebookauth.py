"""Facebook: sign-in and the Graph API's chunked video upload (start, transfer and finish
phases; each answer names the next part by its offsets)."""

import secrets
import urllib.parse

import uploadcore


def multipart(fields, file_field, data):
    boundary = "vorlin" + secrets.token_hex(16)
    lines = []
    for name, value in fields.items():
        lines.append(("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s\r\n"
                      % (boundary, name, value)).encode("utf-8"))
    lines.append(("--%s\r\nContent-Disposition: form-data; name=\"%s\"; filename=\"part\"\r\n"
                  "Content-Type: application/octet-stream\r\n\r\n" % (boundary, file_field)).encode("utf-8"))
    lines.append(data)
    lines.append(("\r\n--%s--\r\n" % boundary).encode("ascii"))
    return "multipart/form-data; boundary=" + boundary, b"".join(lines)


def offsets(data, status):
    try:
        return int(data["start_offset"]), int(data["end_offset"])
    except (KeyError, TypeError, ValueError):
        raise uploadcore.UploadError(status, "The site gave no part offsets")


class FacebookAU(uploadcore.SiteUpload):
    site = "facebook"
    scope = "publish_video"

    def part_length(self, offset):
        # The site chooses each part's length; it is never longer than our own part size.
        return max(0, min(self._upload.end_offset - offset, self.part_size()))

    def post_form(self, connection, fields):
        headers = self.auth_headers()
        headers["Content-Type"] = "application/x-www-form-urlencoded"
        body = urllib.parse.urlencode(fields).encode("utf-8")
        status, response, answer = connection.request("POST", self.settings().get("upload", ""), headers, body)
        return uploadcore.json_body(status, response, answer, (200,)), status

    def upload(self, connection, media, size, meta):
        data, status = self.post_form(connection, {"upload_phase": "start", "file_size": str(size)})
        session = data.get("upload_session_id")
        video_id = data.get("video_id")
        if not session or not video_id:
            raise uploadcore.UploadError(status, "The site gave no upload session")
        start, self._upload.end_offset = offsets(data, status)

        def send_part(offset, chunk):
            content_type, body = multipart({"upload_phase": "transfer", "upload_session_id": session,
                                            "start_offset": str(offset)}, "video_file_chunk", chunk)
            headers = self.auth_headers()
            headers["Content-Type"] = content_type
            status, response, answer = connection.request("POST", self.settings().get("upload", ""), headers, body)
            data = uploadcore.json_body(status, response, answer, (200,))
            start, self._upload.end_offset = offsets(data, status)
            return None if start >= self._upload.end_offset else start

        def server_offset(offset):
            return offset

        self.send_parts(media, size, start, send_part, server_offset)
        data, status = self.post_form(connection, {
            "upload_phase": "finish", "upload_session_id": session, "title": meta["title"],
            "description": meta["description"],
            "privacy": '{"value":"EVERYONE"}' if meta["privacy"] == "public" else '{"value":"SELF"}'})
        if data.get("success") is not True:
            raise uploadcore.UploadError(status, "The site did not finish the upload")
        return "https://www.facebook.com/" + urllib.parse.quote(str(video_id))
