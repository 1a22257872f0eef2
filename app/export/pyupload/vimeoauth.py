"""Vimeo: sign-in and the tus upload (a video created with its details, then parts sent with
Upload-Offset, resumed from the offset the server reports)."""

import json

import uploadcore

# The program's "Viewable by" choices and the site's privacy values.
VIEWABLE = {"Anyone": "anybody", "People I follow on Vimeo": "contacts", "Only me": "nobody"}
TUS = {"Tus-Resumable": "1.0.0"}


def upload_offset(response, status):
    try:
        return int(response.getheader("Upload-Offset", ""))
    except ValueError:
        raise uploadcore.UploadError(status, "The site reported no upload offset")


class VimeoAU(uploadcore.SiteUpload):
    site = "vimeo"
    scope = "public private upload"

    def upload(self, connection, media, size, meta):
        s = self.settings()
        body = json.dumps({
            "upload": {"approach": "tus", "size": str(size)},
            "name": meta["title"], "description": meta["description"],
            "privacy": {"view": VIEWABLE.get(meta["privacy"], "anybody")},
        }).encode("utf-8")
        headers = self.auth_headers()
        headers.update({"Content-Type": "application/json", "Accept": "application/vnd.vimeo.*+json;version=3.4"})
        status, response, answer = connection.request("POST", s.get("upload", ""), headers, body)
        data = uploadcore.json_body(status, response, answer, (200, 201))
        upload = data.get("upload")
        link = data.get("link")
        if not isinstance(upload, dict) or not isinstance(upload.get("upload_link"), str) or not isinstance(link, str):
            raise uploadcore.UploadError(status, "The site gave no upload address")
        upload_link = upload["upload_link"]
        uploadcore.checked_address(upload_link)
        self._upload.upload_link = upload_link

        def send_part(offset, data):
            headers = dict(TUS)
            headers.update(self.auth_headers())
            headers.update({"Upload-Offset": str(offset), "Content-Type": "application/offset+octet-stream"})
            status, response, answer = connection.request("PATCH", upload_link, headers, data)
            if status != 204:
                raise uploadcore.UploadError(status, uploadcore.site_message(answer))
            reached = upload_offset(response, status)
            return None if reached >= size else reached

        def server_offset(offset):
            headers = dict(TUS)
            headers.update(self.auth_headers())
            status, response, answer = connection.request("HEAD", upload_link, headers)
            if status >= 500:
                return offset
            if status != 200:
                raise uploadcore.UploadError(status, uploadcore.site_message(answer))
            return upload_offset(response, status)

        self.send_parts(media, size, 0, send_part, server_offset)
        return link

    def abandon(self, connection):
        upload_link = getattr(self._upload, "upload_link", None)
        if upload_link:
            headers = dict(TUS)
            headers.update(self.auth_headers())
            try:
                connection.request("DELETE", upload_link, headers)
            except (uploadcore.TransferDropped, uploadcore.UploadError):
                pass
