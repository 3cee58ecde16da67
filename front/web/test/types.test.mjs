// tivora.d.ts against the code people copy: the embedding notes' and the README's snippets and example.html, by tsc --noEmit.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

const kRoot = new URL("../../../", import.meta.url).pathname;
const kDocuments = ["README.md", "docs/embedding.md"];
const kExample = "front/web/example.html";

function Unescaped(html) {
  return html.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"').replace(/&amp;/g, "&");
}

// The scripts of a piece of HTML: its <script> elements' texts, and the code shown in its <pre>s.
function ScriptsOf(html) {
  const scripts = [...html.matchAll(/<script(?: type="module")?>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
  const shown = [...html.matchAll(/<pre>([\s\S]*?)<\/pre>/g)].map((m) => Unescaped(m[1]));
  return [...scripts, ...shown.filter((code) => /tivora\.mjs/.test(code))];
}

// The code a Markdown file shows: its js blocks, and the scripts of its html blocks.
function SnippetsOf(markdown) {
  const snippets = [];
  for (const [, language, body] of markdown.matchAll(/```(\w+)[^\n]*\n([\s\S]*?)```/g)) {
    if (language === "js" || language === "javascript") snippets.push(body);
    if (language === "html") snippets.push(...ScriptsOf(body));
  }
  return snippets;
}

test("tsc --noEmit finds the snippets and example.html well typed against tivora.d.ts", () => {
  const snippets = [];
  for (const name of kDocuments) {
    for (const code of SnippetsOf(readFileSync(join(kRoot, name), "utf8"))) snippets.push([name, code]);
  }
  for (const code of ScriptsOf(readFileSync(join(kRoot, kExample), "utf8"))) snippets.push([kExample, code]);
  assert.ok(snippets.filter(([, code]) => /tivora\.mjs/.test(code)).length >= 3, "the snippets that use the module");
  const dir = mkdtempSync(join(tmpdir(), "tivora-types-"));
  try {
    // Each snippet imports the module by wherever its page keeps it; here it lies beside them.
    copyFileSync(join(kRoot, "front/web/tivora.d.ts"), join(dir, "tivora.d.mts"));
    const files = snippets.map(([from, code], i) => {
      const file = `snippet-${i}.mjs`;
      const text = code.replace(/(["'])[^"']*tivora\.mjs\1/g, '"./tivora.mjs"');
      writeFileSync(join(dir, file), `// from ${from}\nexport {};\n${text}`);
      return file;
    });
    // What the example page leaves on its window for its tests.
    writeFileSync(join(dir, "globals.d.ts"), "interface Window { example: unknown }\n");
    writeFileSync(join(dir, "tsconfig.json"), JSON.stringify({
      compilerOptions: {
        target: "es2022", module: "node16", moduleResolution: "node16", lib: ["es2022", "dom"], types: [],
        allowJs: true, checkJs: true, noEmit: true, strict: false,
      },
      files: ["globals.d.ts", "tivora.d.mts", ...files],
    }));
    let output = "";
    try {
      execFileSync("tsc", ["-p", join(dir, "tsconfig.json")], { encoding: "utf8" });
    } catch (error) {
      output = `${error.stdout || ""}${error.stderr || error.message}`;
      for (const [i, [from]] of snippets.entries()) output = output.replaceAll(`snippet-${i}.mjs`, `snippet ${i} of ${from}`);
    }
    assert.equal(output, "");
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
