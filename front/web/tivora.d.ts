// Types of tivora.mjs, the module that mounts tivora shells into any page, and of the messages a framed page takes.

/** How the picture fills its element. */
export type Fit = "pixel" | "sharp" | "stretch";
export declare const kFits: readonly Fit[];

export interface MountOptions {
  /** The start script's text (default: none, the desktop alone). */
  script?: string;
  fit?: Fit;
  /** No sound when true. */
  muted?: boolean;
  /** The time of day each run starts at, "HH:MM:SS" or "HH:MM:SS.hh" (default: the user's clock). */
  clock?: string | null;
  /** Touch moves the pointer as a trackpad does (default "auto"). */
  trackpad?: boolean | "auto";
  /** The desktop also as a document beside the canvas, for screen readers and the keyboard (default true). */
  accessible?: boolean;
}

/** A point of the screen where a click does what its element says; null where none does. */
export interface ScreenPoint {
  x: number | null;
  y: number | null;
}

interface Timed {
  /** The machine's clock in milliseconds since the run began. */
  t: number;
}

export interface WindowEvent extends Timed { slot: number; title: string }
export interface WindowPlaceEvent extends WindowEvent { left: number; top: number; width: number; height: number }

/** Every event the shell says, by name, with its fields (the same as the headless runner's --trace). */
export interface ShellEvents {
  "window-opened": WindowPlaceEvent & { event: "window-opened" };
  "window-closed": WindowEvent & { event: "window-closed" };
  "window-minimised": WindowEvent & { event: "window-minimised" };
  "window-restored": WindowEvent & { event: "window-restored" };
  "window-maximised": WindowPlaceEvent & { event: "window-maximised" };
  "window-raised": WindowEvent & { event: "window-raised" };
  "window-moved": Timed & { event: "window-moved"; slot: number; left: number; top: number };
  "line-said": Timed & { event: "line-said"; slot: number; text: string };
  "menu-opened": Timed & { event: "menu-opened"; left: number; top: number };
  "menu-closed": Timed & { event: "menu-closed" };
  "menu-chosen": Timed & { event: "menu-chosen"; item: string };
  "taskbar-shown": Timed & { event: "taskbar-shown" };
  "taskbar-hidden": Timed & { event: "taskbar-hidden" };
  "taskbar-pinned": Timed & { event: "taskbar-pinned" };
  "taskbar-unpinned": Timed & { event: "taskbar-unpinned" };
  "command-queued": Timed & { event: "command-queued"; text: string; due: "NOW" | number };
  "command-started": Timed & { event: "command-started"; text: string };
  "command-dropped": Timed & { event: "command-dropped"; text: string; reason: string };
  "error": Timed & { event: "error"; text: string; count: number };
  "beep": Timed & { event: "beep" };
  "logo-started": Timed & { event: "logo-started" };
  "logo-ended": Timed & { event: "logo-ended" };
  "shutdown": Timed & { event: "shutdown" };
}
export type ShellEventName = keyof ShellEvents;
export type ShellEvent = ShellEvents[ShellEventName];
export declare const kShellEvents: readonly ShellEventName[];

/** The mounted shell's own events, beside the shell's. */
export interface PageEvents {
  /** A run began: the number of runs so far. */
  run: number;
  /** The run ended by SHUTDOWN. */
  ended: undefined;
  /** A GIF recording was finished. */
  recorded: Blob;
  /** Input came faster than the shell took it. */
  dropped: undefined;
  /** The shell stopped unexpectedly: what stopped it. */
  abort: string;
}

export interface TreeWindow {
  slot: number;
  title: string;
  left: number;
  top: number;
  width: number;
  height: number;
  shown: boolean;
  minimised: boolean;
  maximised: boolean;
  active: boolean;
  lines: string[];
  buttons: { close: ScreenPoint; minimise: ScreenPoint; maximise: ScreenPoint };
}

/** The shell as it stands. */
export interface Tree {
  t: number;
  /** In stacking order, the front one first. */
  windows: TreeWindow[];
  taskbar: {
    shown: boolean;
    pinned: boolean;
    buttons: { slot: number; title: string; active: boolean; point: ScreenPoint }[];
  };
  menu: {
    open: boolean;
    left: number;
    top: number;
    items: { item: string; point: ScreenPoint }[];
    closePoint: ScreenPoint;
    openPoint: ScreenPoint;
  };
  pointer: { x: number; y: number; buttons: number; shown: boolean };
}

export interface CommandAnswer {
  queued: boolean;
  /** 0 queued, 1 empty, 2 a line break, 3 the queue full, 4 no shell running, 5 too many lines waiting. */
  result: number;
  reason: string;
  /** The line as the queue takes it. */
  command: string;
}

export interface WaitOptions {
  /** Milliseconds before the wait gives up with an error (default 10000; Infinity waits for ever). */
  timeout?: number;
}

/** One event the history keeps: the trace's object, with its number in the run. */
export type HistoryEvent = ShellEvent & { n: number };

/** A shell's recent past (at least its last 10 minutes): its events, and the run taken to any moment of them. */
export interface History {
  /** Every event kept, oldest first. */
  events(): HistoryEvent[];
  /** The machine time it covers, in ms, and the bytes it takes. */
  readonly oldestMs: number;
  readonly newestMs: number;
  readonly bytes: number;
  /** The machine stands still (a moment chosen, or held); it is stepping; it is in the run's past. */
  readonly held: boolean;
  readonly stepping: boolean;
  readonly away: boolean;
  /** Held, not stepping, and standing at the moment: its screen and tree are there to read. */
  readonly settled: boolean;
  /** Where choosing event n takes the run: its machine time in ms, -1 when no longer kept. */
  momentOf(n: number): number;
  /** Each holds the machine at the moment (just after event n; the latest kept at or before ms: a checkpoint, one each half second at quiet moments, or an event's); throws when it cannot. */
  goToEvent(n: number): void;
  goToTime(ms: number): void;
  hold(): void;
  /** While held: on to the next command, the next event, or ms of machine time on, and held there. */
  step(kind: "command" | "event" | "time", ms?: number): void;
  /** Goes on from where it is held; what came after is dropped. */
  resumeHere(): void;
  /** Back to where the run was when it first went into its past, and on. */
  backToNow(): void;
  /** The moment the run stands at, as a .tivstate that the window and the headless runner resume. */
  save(): Promise<Blob>;
  /** The events kept, as JSON Lines (the trace's form). */
  trace(): string;
  /** Called whenever the run was taken somewhere; returns what stops the calls. */
  onChange(fn: () => void): () => void;
}

export interface Shell {
  readonly element: Element;
  readonly canvas: HTMLCanvasElement;
  command(text: string): Promise<CommandAnswer>;
  restart(script?: string): Promise<void>;
  screenshot(): Promise<Blob>;
  /** The whole state, as the headless runner's --dump writes it. */
  state(): any;
  tree(): Tree;
  history(): History;
  on<K extends ShellEventName>(name: K, fn: (event: ShellEvents[K]) => void): () => void;
  on<K extends keyof PageEvents>(name: K, fn: (value: PageEvents[K]) => void): () => void;
  waitFor<K extends ShellEventName>(name: K, match?: Partial<ShellEvents[K]>, options?: WaitOptions): Promise<ShellEvents[K]>;
  /** A click of the left button at a pixel of the screen, through the mouse's own queue. */
  click(x: number, y: number): boolean;
  startRecording(): boolean;
  stopRecording(): Promise<Blob | null>;
  readonly recording: boolean;
  fullscreen(): boolean;
  keyboard(): void;
  focus(): void;
  fit: Fit;
  muted: boolean;
  trackpad: boolean;
  readonly accessible: boolean;
  readonly runState: "waiting" | "running" | "ended";
  readonly runs: number;
  readonly mouse: { x: number; y: number };
  readonly firstFrameMs: number;
  readonly time: number;
  destroy(): void;
}

export declare function mount(element: Element, options?: MountOptions): Promise<Shell>;
export declare function ParseClock(text: string): number;

/** What the page in a frame (index.html?embed=1) takes from the page around it. */
export type FrameMessage =
  | { tivora: "command"; text: string; id?: unknown }
  | { tivora: "restart"; script: string; id?: unknown }
  | { tivora: "state"; id?: unknown }
  | { tivora: "tree"; id?: unknown }
  | { tivora: "subscribe"; events: ShellEventName[]; id?: unknown }
  | { tivora: "unsubscribe"; events: ShellEventName[]; id?: unknown };

/** What it tells the page around it. */
export type FrameReply =
  | { tivora: "ready" }
  | { tivora: "shutdown" }
  | { tivora: "beep" }
  | { tivora: "event"; event: ShellEvent }
  | ({ tivora: "answer"; to: unknown } & (
    | CommandAnswer
    | { restarted: boolean; reason?: string }
    | { state: any }
    | { tree: Tree }
    | { subscribed: ShellEventName[] }));
