export default {id: 'rules', title: 'Rules', mount(element) { element.textContent = 'Rules'; return {}; }};
