#!/usr/bin/env python3
"""Writes the start-up bench's page: a dashboard-like page of about 150 KB (HTML, a style sheet, a
script with its data, an SVG logo, an SVG icon sprite and two PNG images), all made here from a fixed
seed, so every run loads the same bytes.

    make_page.py FOLDER

The page reports its load event with POST /report {"event": "loaded", ...}: performance.now() and
the page's clock (performance.timeOrigin, Date.now()) at the event, the navigation timings, how many
rows the script drew and any script errors.
"""

import json
import math
import pathlib
import random
import struct
import sys
import zlib

SEED = 20241214
ACCOUNT_ROWS = 260  # the rows the script draws into the accounts table

REGIONS = ["North", "South", "East", "West", "Central", "Coastal", "Highlands", "Metro"]
PLANS = ["Starter", "Team", "Business", "Enterprise"]
STATES = ["active", "trial", "paused", "overdue"]
WORDS = ("amber basalt cedar delta ember fjord granite harbor iris juniper kestrel lagoon meadow "
         "nimbus onyx prairie quartz raven sierra tundra umber vale willow yarrow zephyr").split()
NAV = ["Overview", "Accounts", "Invoices", "Payments", "Reports", "Forecasts", "Inventory", "Orders",
       "Shipping", "Customers", "Team", "Integrations", "Audit log", "Settings"]
ICON_PATHS = [
    "M3 12h4l3-8 4 16 3-8h4",
    "M4 4h16v16H4z M4 9h16 M9 9v11",
    "M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20z M12 6v6l4 2",
    "M3 7h18v10H3z M3 11h18",
    "M5 20V10 M12 20V4 M19 20v-7",
    "M3 17l6-6 4 4 8-8 M14 7h7v7",
    "M4 7l8-4 8 4v10l-8 4-8-4z M4 7l8 4 8-4 M12 11v10",
    "M6 6h15l-2 9H8z M6 6L5 3H2 M9 20a1 1 0 1 0 0-.1 M18 20a1 1 0 1 0 0-.1",
    "M1 6h13v10H1z M14 10h4l3 3v3h-7z",
    "M12 12a4 4 0 1 0 0-8a4 4 0 1 0 0 8z M4 21c0-4 4-6 8-6s8 2 8 6",
    "M8 11a3 3 0 1 0 0-6 3 3 0 1 0 0 6z M16 11a3 3 0 1 0 0-6 M2 20c0-3 3-5 6-5s6 2 6 5 M16 15c3 0 6 2 6 5",
    "M9 3v4 M15 3v4 M7 7h10v5a5 5 0 0 1-10 0z M12 17v4",
    "M6 2h9l5 5v15H6z M15 2v5h5 M9 13h8 M9 17h8",
    "M12 8a4 4 0 1 0 0 8a4 4 0 1 0 0-8z M12 2v3 M12 19v3 M2 12h3 M19 12h3 M5 5l2 2 M17 17l2 2 M5 19l2-2 M17 7l2-2",
]


def _png(width, height, pixel):
    """An 8-bit RGB PNG whose pixel(x, y) gives (r, g, b)."""
    rows = []
    for y in range(height):
        row = bytearray(b"\0")
        for x in range(width):
            row.extend(pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


def _chart_png(rng):
    width, height = 560, 200
    level = [0.0] * width
    value = 0.5
    for x in range(width):
        value = min(0.92, max(0.12, value + rng.uniform(-0.035, 0.035)))
        level[x] = value
    grain = [[rng.randrange(3) for _ in range(width)] for _ in range(height)]

    def pixel(x, y):
        top = height * (1 - level[x])
        if abs(y - top) < 1.5:
            return (37, 99, 235)
        if y > top:
            shade = int(40 * (y - top) / height)
            return (219 - shade + grain[y][x], 234 - shade, 254 - grain[y][x])
        if y % 40 == 0:
            return (226, 232, 240)
        return (255 - grain[y][x] // 4, 255, 255)

    return _png(width, height, pixel)


def _avatar_png(rng):
    size = 72
    noise = [[rng.randrange(40) for _ in range(size)] for _ in range(size)]

    def pixel(x, y):
        distance = math.hypot(x - size / 2, y - size / 2)
        if distance > size / 2:
            return (255, 255, 255)
        return (120 + noise[y][x], 80 + (x * 2) % 60, 160 + noise[x][y] // 2)

    return _png(size, size, pixel)


def _logo_svg():
    return """<svg xmlns="http://www.w3.org/2000/svg" width="160" height="40" viewBox="0 0 160 40">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#2563eb"/>
<stop offset="1" stop-color="#7c3aed"/></linearGradient></defs>
<rect x="2" y="2" width="36" height="36" rx="9" fill="url(#g)"/>
<path d="M12 10v20 M12 20l12-10 M16 17l9 13" stroke="#fff" stroke-width="4" stroke-linecap="round" fill="none"/>
<text x="48" y="27" font-family="sans-serif" font-size="20" font-weight="700" fill="#0f172a">Korvelle</text>
</svg>
"""


def _icons_svg():
    symbols = "\n".join(
        f'<symbol id="i{index}" viewBox="0 0 24 24"><path d="{path}" fill="none" stroke="currentColor" '
        f'stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></symbol>'
        for index, path in enumerate(ICON_PATHS))
    return f'<svg xmlns="http://www.w3.org/2000/svg" style="display:none">\n{symbols}\n</svg>\n'


def _css(rng):
    base = """:root{--ink:#0f172a;--muted:#64748b;--line:#e2e8f0;--panel:#fff;--back:#f1f5f9;--accent:#2563eb;
--good:#16a34a;--warn:#d97706;--bad:#dc2626;--radius:10px;--shadow:0 1px 2px rgba(15,23,42,.06),0 4px 12px rgba(15,23,42,.05)}
*{box-sizing:border-box}html,body{margin:0;height:100%}
body{font:14px/1.45 system-ui,sans-serif;color:var(--ink);background:var(--back);display:grid;
grid-template-columns:232px 1fr;grid-template-rows:60px 1fr;grid-template-areas:"top top" "nav main"}
header.top{grid-area:top;display:flex;align-items:center;gap:16px;padding:0 20px;background:var(--panel);
border-bottom:1px solid var(--line)}
header.top .search{flex:1;max-width:460px;height:36px;border:1px solid var(--line);border-radius:8px;padding:0 12px}
header.top .avatar{width:36px;height:36px;border-radius:50%}
nav.side{grid-area:nav;background:#0f172a;color:#cbd5e1;padding:16px 10px;overflow:auto}
nav.side a{display:flex;align-items:center;gap:10px;padding:8px 10px;border-radius:8px;color:inherit;text-decoration:none}
nav.side a.on,nav.side a:hover{background:#1e293b;color:#fff}
nav.side svg{width:18px;height:18px}
main{grid-area:main;overflow:auto;padding:20px 24px}
.cards{display:grid;grid-template-columns:repeat(4,1fr);gap:16px;margin-bottom:20px}
.card{background:var(--panel);border-radius:var(--radius);box-shadow:var(--shadow);padding:14px 16px}
.card .label{color:var(--muted);font-size:12px;text-transform:uppercase;letter-spacing:.04em}
.card .value{font-size:24px;font-weight:650;margin-top:4px}
.card .delta.up{color:var(--good)}.card .delta.down{color:var(--bad)}
.panels{display:grid;grid-template-columns:2fr 1fr;gap:16px;margin-bottom:20px}
.panel{background:var(--panel);border-radius:var(--radius);box-shadow:var(--shadow);padding:16px}
.panel h2{font-size:15px;margin:0 0 12px}
canvas#trend{width:100%;height:240px;display:block}
table{width:100%;border-collapse:collapse;font-size:13px}
th{text-align:left;color:var(--muted);font-weight:600;border-bottom:1px solid var(--line);padding:8px;cursor:pointer}
td{border-bottom:1px solid var(--line);padding:7px 8px;white-space:nowrap}
tr:hover td{background:#f8fafc}
.pill{display:inline-block;padding:1px 8px;border-radius:999px;font-size:12px}
.pill.active{background:#dcfce7;color:#166534}.pill.trial{background:#dbeafe;color:#1e40af}
.pill.paused{background:#f1f5f9;color:#475569}.pill.overdue{background:#fee2e2;color:#991b1b}
.num{text-align:right;font-variant-numeric:tabular-nums}
.bar{height:6px;border-radius:3px;background:var(--line);overflow:hidden}.bar>i{display:block;height:100%;background:var(--accent)}
"""
    rules = []
    for step in range(0, 13):
        rem = step * 4
        for name, prop in (("m", "margin"), ("p", "padding"), ("mt", "margin-top"), ("mb", "margin-bottom"),
                           ("ml", "margin-left"), ("mr", "margin-right"), ("pt", "padding-top"),
                           ("pb", "padding-bottom"), ("px", "padding-inline"), ("py", "padding-block"),
                           ("gap", "gap")):
            rules.append(f".{name}-{step}{{{prop}:{rem}px}}")
    for hue in range(0, 360, 12):
        for light in (20, 35, 50, 65, 80, 95):
            rules.append(f".c-{hue}-{light}{{color:hsl({hue} 70% {light}%)}}")
            rules.append(f".bg-{hue}-{light}{{background-color:hsl({hue} 70% {light}%)}}")
    for width in range(1, 13):
        rules.append(f".col-{width}{{grid-column:span {width}}}")
        rules.append(f".w-{width * 8}{{width:{width * 8}%}}")
    for index in range(60):
        word = rng.choice(WORDS)
        rules.append(f".widget-{word}-{index} .head{{display:flex;justify-content:space-between;"
                     f"border-bottom:1px solid var(--line);padding:{rng.randrange(4, 14)}px}}")
    return base + "\n".join(rules) + "\n"


def _records(rng, count):
    records = []
    for index in range(count):
        name = f"{rng.choice(WORDS).title()} {rng.choice(WORDS).title()} {rng.choice(['Ltd', 'GmbH', 'Inc', 'Co'])}"
        records.append({
            "id": 10000 + index,
            "name": name,
            "region": rng.choice(REGIONS),
            "plan": rng.choice(PLANS),
            "state": rng.choice(STATES),
            "seats": rng.randrange(1, 500),
            "mrr": round(rng.uniform(20, 25000), 2),
            "usage": round(rng.random(), 3),
            "since": f"20{rng.randrange(15, 25)}-{rng.randrange(1, 13):02d}-{rng.randrange(1, 29):02d}",
        })
    return records


def _script(rng):
    data = _records(rng, ACCOUNT_ROWS)
    series = []
    value = 1000.0
    for _ in range(365):
        value = max(200.0, value * (1 + rng.uniform(-0.03, 0.032)))
        series.append(round(value, 1))
    messages = {f"msg.{rng.choice(WORDS)}.{index}": " ".join(rng.choice(WORDS) for _ in range(rng.randrange(3, 9)))
                for index in range(150)}
    code = r"""
"use strict";
(function () {
const ACCOUNTS = __ACCOUNTS__;
const SERIES = __SERIES__;
const MESSAGES = __MESSAGES__;

const money = new Intl.NumberFormat("en-US", {style: "currency", currency: "USD", maximumFractionDigits: 0});
const whole = new Intl.NumberFormat("en-US");
const percent = new Intl.NumberFormat("en-US", {style: "percent", maximumFractionDigits: 1});

function t(key, fallback) { return MESSAGES[key] || fallback; }

function element(tag, attributes, children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) {
        if (name === "text") node.textContent = value;
        else node.setAttribute(name, value);
    }
    for (const child of children || []) node.appendChild(child);
    return node;
}

function summarise(accounts) {
    const byRegion = new Map();
    let mrr = 0, seats = 0, overdue = 0;
    for (const account of accounts) {
        mrr += account.mrr;
        seats += account.seats;
        if (account.state === "overdue") overdue += 1;
        const entry = byRegion.get(account.region) || {region: account.region, mrr: 0, count: 0};
        entry.mrr += account.mrr;
        entry.count += 1;
        byRegion.set(account.region, entry);
    }
    const regions = [...byRegion.values()].sort((a, b) => b.mrr - a.mrr);
    return {mrr, seats, overdue, regions, count: accounts.length};
}

function movingAverage(values, width) {
    const out = new Array(values.length);
    let sum = 0;
    for (let i = 0; i < values.length; ++i) {
        sum += values[i];
        if (i >= width) sum -= values[i - width];
        out[i] = sum / Math.min(i + 1, width);
    }
    return out;
}

function drawTrend(canvas, values) {
    const ratio = window.devicePixelRatio || 1;
    const width = canvas.clientWidth, height = canvas.clientHeight;
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
    const g = canvas.getContext("2d");
    g.scale(ratio, ratio);
    const max = Math.max(...values) * 1.05, min = Math.min(...values) * 0.95;
    const x = i => (i / (values.length - 1)) * (width - 40) + 30;
    const y = v => height - 20 - ((v - min) / (max - min)) * (height - 30);
    g.strokeStyle = "#e2e8f0";
    g.fillStyle = "#64748b";
    g.font = "11px sans-serif";
    for (let step = 0; step <= 4; ++step) {
        const v = min + ((max - min) * step) / 4;
        g.beginPath(); g.moveTo(30, y(v)); g.lineTo(width - 10, y(v)); g.stroke();
        g.fillText(Math.round(v / 100) / 10 + "k", 0, y(v) + 4);
    }
    const gradient = g.createLinearGradient(0, 0, 0, height);
    gradient.addColorStop(0, "rgba(37,99,235,.35)");
    gradient.addColorStop(1, "rgba(37,99,235,0)");
    g.beginPath();
    g.moveTo(x(0), y(values[0]));
    values.forEach((v, i) => g.lineTo(x(i), y(v)));
    g.lineTo(x(values.length - 1), height - 20);
    g.lineTo(x(0), height - 20);
    g.closePath();
    g.fillStyle = gradient;
    g.fill();
    g.beginPath();
    values.forEach((v, i) => (i ? g.lineTo(x(i), y(v)) : g.moveTo(x(i), y(v))));
    g.strokeStyle = "#2563eb";
    g.lineWidth = 2;
    g.stroke();
    const average = movingAverage(values, 30);
    g.beginPath();
    average.forEach((v, i) => (i ? g.lineTo(x(i), y(v)) : g.moveTo(x(i), y(v))));
    g.strokeStyle = "#7c3aed";
    g.setLineDash([4, 3]);
    g.lineWidth = 1.5;
    g.stroke();
}

function renderCards(summary) {
    const cards = document.getElementById("cards");
    const values = [
        ["Monthly revenue", money.format(summary.mrr), "+4.2%", "up"],
        ["Accounts", whole.format(summary.count), "+12", "up"],
        ["Seats", whole.format(summary.seats), "+1.1%", "up"],
        ["Overdue", whole.format(summary.overdue), "-3", "down"],
    ];
    for (const [label, value, delta, direction] of values) {
        cards.appendChild(element("div", {class: "card"}, [
            element("div", {class: "label", text: t("msg.card." + label, label)}),
            element("div", {class: "value", text: value}),
            element("div", {class: "delta " + direction, text: delta + " this month"}),
        ]));
    }
}

function renderRegions(summary) {
    const list = document.getElementById("regions");
    const top = summary.regions[0] ? summary.regions[0].mrr : 1;
    for (const region of summary.regions) {
        const bar = element("div", {class: "bar"}, [element("i", {style: "width:" + (100 * region.mrr / top).toFixed(1) + "%"})]);
        list.appendChild(element("div", {class: "mb-2"}, [
            element("div", {text: region.region + " · " + money.format(region.mrr) + " · " + region.count}),
            bar,
        ]));
    }
}

const columns = [
    ["name", "Account", a => a.name],
    ["region", "Region", a => a.region],
    ["plan", "Plan", a => a.plan],
    ["state", "State", a => a.state],
    ["seats", "Seats", a => whole.format(a.seats)],
    ["mrr", "MRR", a => money.format(a.mrr)],
    ["usage", "Usage", a => percent.format(a.usage)],
    ["since", "Customer since", a => a.since],
];

function renderAccounts(accounts, key, descending) {
    const body = document.getElementById("accounts-body");
    const sorted = [...accounts].sort((a, b) => (a[key] < b[key] ? -1 : a[key] > b[key] ? 1 : 0) * (descending ? -1 : 1));
    const fragment = document.createDocumentFragment();
    for (const account of sorted) {
        const row = element("tr");
        for (const [name, , format] of columns) {
            const cell = element("td", {class: name === "seats" || name === "mrr" || name === "usage" ? "num" : ""});
            if (name === "state") cell.appendChild(element("span", {class: "pill " + account.state, text: account.state}));
            else cell.textContent = format(account);
            row.appendChild(cell);
        }
        fragment.appendChild(row);
    }
    body.replaceChildren(fragment);
    return sorted.length;
}

function setUpAccounts(accounts) {
    const head = document.getElementById("accounts-head");
    let key = "mrr", descending = true;
    const row = element("tr");
    for (const [name, label] of columns) {
        const cell = element("th", {text: label, "data-key": name});
        cell.addEventListener("click", () => {
            descending = key === name ? !descending : false;
            key = name;
            renderAccounts(accounts, key, descending);
        });
        row.appendChild(cell);
    }
    head.appendChild(row);
    return renderAccounts(accounts, key, descending);
}

window.dashboard = {rows: 0};
document.addEventListener("DOMContentLoaded", () => {
    const summary = summarise(ACCOUNTS);
    renderCards(summary);
    renderRegions(summary);
    window.dashboard.rows = setUpAccounts(ACCOUNTS);
    drawTrend(document.getElementById("trend"), SERIES);
    document.getElementById("search").addEventListener("input", event => {
        const query = event.target.value.toLowerCase();
        window.dashboard.rows = renderAccounts(ACCOUNTS.filter(a => a.name.toLowerCase().includes(query)), "mrr", true);
    });
});
})();
"""
    return (code.replace("__ACCOUNTS__", json.dumps(data, separators=(",", ":")))
            .replace("__SERIES__", json.dumps(series, separators=(",", ":")))
            .replace("__MESSAGES__", json.dumps(messages, indent=1)).lstrip())


# Registered first, before anything else can fail: the one thing the bench waits for.
_REPORT_SCRIPT = """<script>
"use strict";
(function () {
    const errors = [];
    addEventListener("error", event => errors.push(String(event.message || event.type)));
    addEventListener("load", () => {
        const now = performance.now();
        const navigation = performance.getEntriesByType("navigation")[0];
        const timing = {};
        if (navigation)
            for (const name of ["fetchStart", "requestStart", "responseEnd", "domInteractive", "domContentLoadedEventEnd"])
                timing[name] = navigation[name];
        fetch("/report", {
            method: "POST",
            headers: {"Content-Type": "application/json"},
            body: JSON.stringify({event: "loaded", now: now, timeOrigin: performance.timeOrigin, time: Date.now(),
                                  timing: timing, rows: (window.dashboard || {}).rows || 0, errors: errors}),
        });
    });
})();
</script>"""


def _html(rng):
    nav = "\n".join(
        f'<a href="#{item.lower().replace(" ", "-")}"{" class=on" if index == 0 else ""}>'
        f'<svg aria-hidden="true"><use href="/icons.svg#i{index}"/></svg>{item}</a>'
        for index, item in enumerate(NAV))
    activity = []
    for index in range(130):
        who = f"{rng.choice(WORDS).title()} {rng.choice(WORDS).title()}"
        what = rng.choice(["paid invoice", "upgraded plan", "added seats", "opened ticket", "exported report",
                           "changed billing address", "invited a member", "downgraded plan"])
        amount = rng.uniform(10, 9000)
        activity.append(
            f'<tr><td>{who}</td><td>{what} #{rng.randrange(100000, 999999)}</td><td>{rng.choice(REGIONS)}</td>'
            f'<td class="num">${amount:,.2f}</td><td><span class="pill {rng.choice(STATES)}">'
            f'{rng.choice(STATES)}</span></td><td>{rng.randrange(1, 59)} min ago</td></tr>')
    activity_rows = "\n".join(activity)
    return f"""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Korvelle dashboard</title>
{_REPORT_SCRIPT}
<link rel="stylesheet" href="/dashboard.css">
<script src="/dashboard.js" defer></script>
</head>
<body>
<header class="top">
<img src="/logo.svg" width="160" height="40" alt="Korvelle">
<input id="search" class="search" type="search" placeholder="Search accounts">
<img class="avatar" src="/avatar.png" width="36" height="36" alt="">
</header>
<nav class="side">
{nav}
</nav>
<main>
<section id="cards" class="cards"></section>
<section class="panels">
<div class="panel"><h2>Revenue, last 365 days</h2><canvas id="trend"></canvas></div>
<div class="panel"><h2>By region</h2><div id="regions"></div></div>
</section>
<section class="panels">
<div class="panel"><h2>Usage this quarter</h2><img src="/chart.png" width="560" height="200" alt="" style="max-width:100%"></div>
<div class="panel"><h2>Recent activity</h2><p class="c-216-35">Latest events across all accounts.</p></div>
</section>
<section class="panel mb-5"><h2>Accounts</h2>
<table><thead id="accounts-head"></thead><tbody id="accounts-body"></tbody></table>
</section>
<section class="panel"><h2>Activity</h2>
<table><thead><tr><th>Who</th><th>What</th><th>Region</th><th class="num">Amount</th><th>State</th><th>When</th></tr></thead>
<tbody>
{activity_rows}
</tbody></table>
</section>
</main>
</body>
</html>
"""


def make(folder):
    """Writes the page's files into `folder`; returns {file name: size in bytes}."""
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(SEED)
    files = {
        "index.html": _html(rng).encode(),
        "dashboard.css": _css(rng).encode(),
        "dashboard.js": _script(rng).encode(),
        "logo.svg": _logo_svg().encode(),
        "icons.svg": _icons_svg().encode(),
        "chart.png": _chart_png(rng),
        "avatar.png": _avatar_png(rng),
    }
    for name, data in files.items():
        (folder / name).write_bytes(data)
    return {name: len(data) for name, data in files.items()}


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} FOLDER", file=sys.stderr)
        return 2
    sizes = make(argv[1])
    for name, size in sizes.items():
        print(f"{name:14} {size:7d}")
    print(f"{'total':14} {sum(sizes.values()):7d}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
