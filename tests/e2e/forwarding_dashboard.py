"""A dashboard that moves on: it reads plan.json from its own server and goes to the address "next"
names there, or reports "loaded" with its address when the plan names none. A test writes the page as
index.html and the plan beside it."""

DASHBOARD = """<!doctype html><meta charset="utf-8"><title>dashboard</title>
<script>
fetch("/plan.json").then((answer) => answer.json()).then((plan) => {
    if (plan.next) location.replace(plan.next);
    else fetch("/report", {method: "POST", body: JSON.stringify({event: "loaded", href: location.href})});
});
</script>"""
