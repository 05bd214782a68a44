// Fills the demo dashboard from /api/summary.json, draws the chart as SVG, then tells the local server
// that the page is ready (POST /report, as the test pages do).
"use strict";

const SVG = "http://www.w3.org/2000/svg";

function element(tag, attributes = {}, text = "") {
    const made = tag.startsWith("svg:") ? document.createElementNS(SVG, tag.slice(4)) : document.createElement(tag);
    for (const [name, value] of Object.entries(attributes))
        made.setAttribute(name, value);
    if (text)
        made.textContent = text;
    return made;
}

function drawCards(cards) {
    const holder = document.getElementById("cards");
    for (const card of cards) {
        const box = element("div", {class: "card"});
        box.append(element("div", {class: "label"}, card.label), element("div", {class: "value"}, card.value),
                   element("div", {class: `change ${card.trend}`}, card.change));
        holder.append(box);
    }
}

function drawChart(weeks, completed, opened) {
    const chart = document.getElementById("chart");
    const [width, height, left, bottom, top] = [720, 260, 40, 24, 10];
    const low = 700, high = 1300;
    const x = (i) => left + (i * (width - left - 24)) / (weeks.length - 1);
    const y = (v) => top + ((high - v) * (height - top - bottom)) / (high - low);

    for (let v = low; v <= high; v += 200) {
        chart.append(element("svg:line", {class: "grid", x1: left, x2: width, y1: y(v), y2: y(v)}));
        chart.append(element("svg:text", {class: "axis", x: 0, y: y(v) + 4}, String(v)));
    }
    weeks.forEach((week, i) => {
        if (i % 2 === 1)
            chart.append(element("svg:text", {class: "axis", x: x(i), y: height - 4, "text-anchor": "middle"}, week));
    });

    const line = (values) => values.map((v, i) => `${i ? "L" : "M"}${x(i)},${y(v)}`).join(" ");
    const area = `${line(completed)} L${x(completed.length - 1)},${y(low)} L${x(0)},${y(low)} Z`;
    chart.append(element("svg:path", {class: "area", d: area}));
    chart.append(element("svg:path", {class: "opened", d: line(opened)}));
    chart.append(element("svg:path", {class: "done", d: line(completed)}));
    completed.forEach((v, i) => chart.append(element("svg:circle", {cx: x(i), cy: y(v), r: 3.5})));
}

function drawTeams(teams) {
    const list = document.getElementById("teams");
    for (const team of teams) {
        const item = element("li");
        const track = element("div", {class: "track"});
        const fill = element("div", {class: team.load > 90 ? "fill high" : "fill", style: `width: ${team.load}%`});
        track.append(fill);
        item.append(element("span", {}, team.name), track, element("span", {class: "amount"}, `${team.load}%`));
        list.append(item);
    }
}

function drawActivity(rows) {
    const body = document.getElementById("activity");
    for (const row of rows) {
        const line = element("tr");
        for (const cell of row)
            line.append(element("td", {}, cell));
        body.append(line);
    }
}

window.addEventListener("load", async () => {
    const summary = await (await fetch("/api/summary.json")).json();
    document.getElementById("period").textContent = summary.period;
    drawCards(summary.cards);
    drawChart(summary.weeks, summary.completed, summary.opened);
    drawTeams(summary.teams);
    drawActivity(summary.activity);
    await fetch("/report", {
        method: "POST",
        headers: {"Content-Type": "application/json"},
        body: JSON.stringify({event: "loaded", href: location.href, userAgent: navigator.userAgent}),
    });
});
