"""A stand-in for the archive's granule search (NASA's CMR) on the loopback address,
replaying the bundled real records (examples/umm-g/) for the documentation's examples
and the Python module's tests: no test reaches any other address.

It answers GET <base>/granules.umm_json with the records that meet the query's
short_name and attribute[] terms (int and string values, as CMR documents them; the
temporal and spatial terms are taken but not applied), sorted as bundled, in pages of at
most PAGE_LIMIT records (fewer than CMR's page_size, so that paging is shown), with the
CMR-Hits and CMR-Search-After headers. With claim_more=N it claims N records more than it
has (CMR-Hits, "hits") and goes on paging up to the claim: an answer that ends short.

    server = start(["examples/umm-g/alos2_p161_f3150.json", ...])
    server.base_url      # http://127.0.0.1:<port>/search
    server.requests      # the targets asked for
    server.shutdown()
"""

import http.server
import json
import threading
import urllib.parse

PAGE_LIMIT = 3


def _attribute_values(umm, name):
    for a in umm.get("AdditionalAttributes", []):
        if a.get("Name") == name:
            return [str(v) for v in a.get("Values", [])]
    return []


def _meets(item, params):
    umm = item["umm"]
    names = [v for k, v in params if k == "short_name"]
    if names and umm.get("CollectionReference", {}).get("ShortName") not in names:
        return False
    for k, v in params:
        if k != "attribute[]":
            continue
        kind, name, value = v.split(",", 2)
        have = _attribute_values(umm, name)
        if kind == "int":
            if not any(h.strip().lstrip("-").isdigit() and int(h) == int(value) for h in have):
                return False
        elif value not in have:
            return False
    return True


def start(files, claim_more=0):
    items = []
    for f in files:
        with open(f) as fp:
            items.extend(json.load(fp)["items"])
    requests = []

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            requests.append(self.path)
            url = urllib.parse.urlsplit(self.path)
            if not url.path.endswith("/granules.umm_json"):
                self.send_error(404)
                return
            params = urllib.parse.parse_qsl(url.query, keep_blank_values=True)
            size = min(int(dict(params).get("page_size", "10")), PAGE_LIMIT)
            matched = [i for i in items if _meets(i, params)]
            after = self.headers.get("CMR-Search-After")
            start_at = json.loads(after)[1] if after else 0
            page = matched[start_at:start_at + size]
            hits = len(matched) + claim_more
            body = json.dumps({"hits": hits, "took": 1, "items": page}).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/vnd.nasa.cmr.umm_results+json")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("CMR-Hits", str(hits))
            if start_at + len(page) < hits:
                self.send_header("CMR-Search-After", json.dumps(["replay", start_at + size]))
            self.end_headers()
            self.wfile.write(body)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    server.base_url = f"http://127.0.0.1:{server.server_address[1]}/search"
    server.requests = requests
    return server
